// Folder functions: listings with wildcards through Windows paths, file information and
// times, creating and removing folders, the current folder and disk space.
#include "platform/files/folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/files/native_path.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDriveMap("C=" + tmp_.path()).ok());
    ASSERT_EQ(::mkdir(tmp_.File("daten").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(tmp_.File("daten/Archiv").c_str(), 0777), 0);
    std::ofstream(tmp_.File("daten/qvt1aa00.rel")) << "12345";
    std::ofstream(tmp_.File("daten/QVT1AB00.REL")) << "";
    std::ofstream(tmp_.File("daten/qvt1aa00.idx")) << "";
    std::ofstream(tmp_.File("daten/m\xC3\xBCller.rel")) << "";  // müller.rel
    std::ofstream(tmp_.File("daten/\xE6\x97\xA5.rel")) << "";   // not in 1252: left out
  }
  void TearDown() override { (void)SetDriveMap(""); }

  static std::string Names(const std::vector<FolderEntry>& entries) {
    std::string names;
    for (const FolderEntry& e : entries) names += e.name + (e.info.is_folder ? "/ " : " ");
    return names;
  }

  testsupport::TempDir tmp_;
};

TEST_F(FolderTest, ListsMatchingEntriesSortedIn1252) {
  struct Case {
    const char* pattern_path;
    const char* names;
  };
  const Case cases[] = {
      {"C:\\DATEN\\*.REL", "QVT1AB00.REL m\xFCller.rel qvt1aa00.rel "},
      {"c:/Daten/QVT1A?00.*", "QVT1AB00.REL qvt1aa00.idx qvt1aa00.rel "},
      {"C:\\DATEN\\*", "./ ../ Archiv/ QVT1AB00.REL m\xFCller.rel qvt1aa00.idx qvt1aa00.rel "},
      {"C:\\DATEN\\ARCHIV\\*.*", "./ ../ "},
      {"C:\\DATEN\\*.XYZ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern_path);
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(ListFolder(c.pattern_path, &entries).ok());
    EXPECT_EQ(Names(entries), c.names);
  }
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(ListFolder("C:\\DATEN\\QVT1AA00.REL", &entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].info.size, 5);
  EXPECT_EQ(ListFolder("C:\\NIRGENDS\\*.*", &entries).code(), FileCode::kNotFound);
}

TEST_F(FolderTest, FileInformationAndTimes) {
  FileInfo info;
  ASSERT_TRUE(GetFileInfo("C:\\DATEN\\QVT1AA00.REL", &info).ok());
  EXPECT_FALSE(info.is_folder);
  EXPECT_EQ(info.size, 5);
  EXPECT_TRUE(IsFile("C:\\DATEN\\QVT1AA00.REL"));
  EXPECT_FALSE(IsFolder("C:\\DATEN\\QVT1AA00.REL"));
  EXPECT_TRUE(IsFolder("C:\\DATEN\\ARCHIV"));
  EXPECT_FALSE(IsFile("C:\\DATEN\\FEHLT.REL"));
  EXPECT_EQ(GetFileInfo("C:\\DATEN\\FEHLT.REL", &info).code(), FileCode::kNotFound);

  const std::int64_t accessed = 1'000'000'000'123'456'789;
  const std::int64_t modified = 1'200'000'000'987'654'321;
  ASSERT_TRUE(SetFileTimes("C:\\DATEN\\QVT1AA00.REL", accessed, modified).ok());
  ASSERT_TRUE(GetFileInfo("C:\\DATEN\\QVT1AA00.REL", &info).ok());
  EXPECT_EQ(info.accessed_ns, accessed);
  EXPECT_EQ(info.modified_ns, modified);

  ASSERT_TRUE(SetReadOnly("C:\\DATEN\\QVT1AA00.REL", true).ok());
  ASSERT_TRUE(GetFileInfo("C:\\DATEN\\QVT1AA00.REL", &info).ok());
  EXPECT_TRUE(info.read_only);
  ASSERT_TRUE(SetReadOnly("C:\\DATEN\\QVT1AA00.REL", false).ok());
  ASSERT_TRUE(GetFileInfo("C:\\DATEN\\QVT1AA00.REL", &info).ok());
  EXPECT_FALSE(info.read_only);
}

TEST_F(FolderTest, CreatesAndRemovesFolders) {
  ASSERT_TRUE(CreateFolder("C:\\DATEN\\Neu").ok());
  EXPECT_TRUE(IsFolder(tmp_.File("daten/Neu")));
  EXPECT_EQ(CreateFolder("C:\\DATEN\\NEU").code(), FileCode::kExists);  // in any letter case
  EXPECT_EQ(CreateFolder("C:\\DATEN\\QVT1AA00.REL").code(), FileCode::kExists);
  EXPECT_EQ(CreateFolder("C:\\FEHLT\\NEU").code(), FileCode::kNotFound);

  std::ofstream(tmp_.File("daten/Neu/datei")) << "";
  FileStatus not_empty = RemoveFolder("C:\\DATEN\\NEU");
  EXPECT_FALSE(not_empty.ok());
  EXPECT_NE(not_empty.text().find("C:\\DATEN\\NEU"), std::string::npos) << not_empty.text();
  ASSERT_EQ(::unlink(tmp_.File("daten/Neu/datei").c_str()), 0);
  EXPECT_TRUE(RemoveFolder("C:\\DATEN\\NEU").ok());
  EXPECT_FALSE(IsFolder(tmp_.File("daten/Neu")));
}

TEST_F(FolderTest, CurrentFolderAndDiskSpace) {
  std::string before;
  ASSERT_TRUE(GetCurrentFolder(&before).ok());
  ASSERT_TRUE(SetCurrentFolder("C:\\DATEN\\ARCHIV").ok());
  std::string now;
  ASSERT_TRUE(GetCurrentFolder(&now).ok());
  EXPECT_EQ(now, tmp_.File("daten/Archiv"));
  EXPECT_TRUE(IsFile("..\\QVT1AA00.REL"));  // relative paths start there now
  ASSERT_TRUE(SetCurrentFolder(before).ok());
  EXPECT_EQ(SetCurrentFolder("C:\\FEHLT").code(), FileCode::kNotFound);

  DiskSpace space;
  ASSERT_TRUE(GetDiskSpace("C:\\DATEN", &space).ok());
  EXPECT_GT(space.total, 0);
  EXPECT_GE(space.total, space.available);
}

}  // namespace
}  // namespace platform
