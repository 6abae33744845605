// Every folder a client names must stay inside the data root: by "..", by a drive, or by a
// symbolic link (also one reached through the case-blind name matching).
#include "table_server/path_confinement.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/child_process.h"

namespace {

TEST(PathConfinement, FoldersInsideTheRootOnly) {
  testsupport::TempDir outside;
  testsupport::TempDir dir;
  const std::string root = dir.File("root");
  std::filesystem::create_directories(root + "/Mandant0/sub");
  std::filesystem::create_directories(root + "/Formular");
  std::filesystem::create_directory_symlink(outside.path(), root + "/link");
  std::filesystem::create_directory_symlink(root + "/Mandant0", root + "/inner");
  const tblserver::PathConfinement paths(root);
  const std::string real = paths.Root();

  struct Case {
    const char* client;
    const char* native;  // relative to the root; null: refused
  };
  const Case cases[] = {
      {"", ""},
      {"\\", ""},
      {"Mandant0\\", "Mandant0/"},
      {"\\mandant0\\SUB\\", "Mandant0/sub/"},
      {".\\Formular\\", "Formular/"},
      {"inner\\", "inner/"},
      {"Neu\\", "Neu/"},  // not there yet: inside the root all the same
      {"..\\", nullptr},
      {"Mandant0\\..\\..\\etc\\", nullptr},
      {"c:\\qvt\\", nullptr},
      {"link\\", nullptr},
      {"LINK\\daten\\", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client);
    std::string native;
    std::string why;
    const bool ok = paths.Folder(c.client, &native, &why);
    if (c.native == nullptr) {
      EXPECT_FALSE(ok) << native;
      EXPECT_FALSE(why.empty());
    } else {
      ASSERT_TRUE(ok) << why;
      EXPECT_EQ(native, real + "/" + c.native);
    }
  }
  EXPECT_TRUE(tblserver::PathConfinement::IsTableName("AA"));
  EXPECT_FALSE(tblserver::PathConfinement::IsTableName("../AA"));
  EXPECT_FALSE(tblserver::PathConfinement::IsTableName(""));
}

}  // namespace
