// Opens confined to a folder tree: inside it files open as ever (a link that stays inside
// is followed), but no path, "..", or link leads an open out of it, and the confinement
// holds for its thread and scope only.
#include "platform/files/opens_below.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/files/file.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

bool OpensForReading(const std::string& path) {
  File file;
  return file.Open(path, OpenOptions{}).ok();
}

TEST(OpensBelow, OnlyFilesBelowTheRootOpen) {
  testsupport::TempDir made;
  testsupport::TempDir elsewhere;
  const std::string root = std::filesystem::canonical(made.path()).string();
  std::filesystem::create_directory(root + "/Daten");
  std::ofstream(root + "/Daten/A.REL") << "a";
  std::ofstream(elsewhere.File("B.REL")) << "b";
  std::filesystem::create_directory_symlink("Daten", root + "/Innen");
  std::filesystem::create_directory_symlink(elsewhere.path(), root + "/Aussen");
  std::filesystem::create_symlink(elsewhere.File("B.REL"), root + "/Daten/B.REL");

  const OpensBelow confined(root);
  EXPECT_TRUE(OpensForReading(root + "/Daten/A.REL"));
  EXPECT_TRUE(OpensForReading(root + "/Innen/A.REL")) << "a link that stays inside";
  for (const std::string& path :
       {root + "/Aussen/B.REL", root + "/Daten/B.REL", root + "/Daten/../../x/B.REL",
        elsewhere.File("B.REL"), root + "/Daten"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(OpensForReading(path));
  }
  File created;
  EXPECT_TRUE(created.Open(root + "/Daten/NEU.REL", OpenOptions{.write = true, .create = true}).ok());
  EXPECT_FALSE(
      File().Open(root + "/Aussen/NEU.REL", OpenOptions{.write = true, .create = true}).ok());
  EXPECT_FALSE(std::filesystem::exists(elsewhere.File("NEU.REL")));

  // Other threads, and an OpensAnywhere scope, open as ever.
  bool otherThread = false;
  std::thread([&] { otherThread = OpensForReading(elsewhere.File("B.REL")); }).join();
  EXPECT_TRUE(otherThread);
  {
    const OpensAnywhere own;
    EXPECT_TRUE(OpensForReading(elsewhere.File("B.REL")));
  }
  EXPECT_FALSE(OpensForReading(elsewhere.File("B.REL")));
}

}  // namespace
}  // namespace platform
