// Paths named by outside data: only relative names that stay inside their folder, also
// when a symbolic link on the way points elsewhere.
#include "platform/files/path_below.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/child_process.h"

namespace platform {
namespace {

TEST(PathBelow, OnlyPlainRelativeNamesPassTheLexicalCheck) {
  struct Case {
    const char* path;
    bool plain;
  };
  const Case cases[] = {
      {"QVT.EXE", true},        {"BIN\\QVT.EXE", true},    {"a/b\\c", true},
      {".\\FList001.txt", true}, {"", false},              {".", false},
      {"..\\x", false},         {"BIN\\..\\..\\x", false}, {"a/../b", false},
      {"\\etc\\passwd", false}, {"/etc/passwd", false},    {"C:\\x", false},
      {"C:x", false},           {"a\\..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainRelativePath(c.path), c.plain) << c.path;
}

TEST(PathBelow, ALinkOutOfTheFolderIsRefused) {
  testsupport::TempDir root;
  testsupport::TempDir elsewhere;
  std::filesystem::create_directory(root.File("BIN"));
  std::filesystem::create_directory_symlink(elsewhere.path(), root.File("OUT"));
  std::filesystem::create_symlink(elsewhere.File("f"), root.File("link"));
  EXPECT_TRUE(StaysBelow(root.path(), "BIN\\QVT.EXE"));
  EXPECT_TRUE(StaysBelow(root.path(), "NEU\\TIEF\\A.TXT")) << "folders still to be made";
  EXPECT_FALSE(StaysBelow(root.path(), "OUT\\A.TXT"));
  EXPECT_FALSE(StaysBelow(root.path(), "link"));
  EXPECT_FALSE(StaysBelow(root.path(), "..\\A.TXT"));
  EXPECT_FALSE(StaysBelow(root.File("FEHLT"), "A.TXT"));
}

}  // namespace
}  // namespace platform
