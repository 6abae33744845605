// NativePath: drive map, separators, letter case of existing names (1252 names on a UTF-8
// disk), new names kept as written, errors that name the path.
#include "platform/files/native_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "testsupport/child_process.h"

namespace platform {
namespace {

class NativePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary folder stands for "/srv": C:\QVT\DATEN is <tmp>/qvt/daten.
    ASSERT_EQ(::mkdir(tmp_.File("qvt").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(tmp_.File("qvt/daten").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(tmp_.File("qvt/both").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(tmp_.File("qvt/Both").c_str(), 0777), 0);
    Touch("qvt/daten/qvt1aa00.rel");
    Touch("qvt/daten/Kunden.DB");
    Touch("qvt/m\xC3\xBCller.txt");  // "müller.txt" on disk (UTF-8)
    Touch("qvt/\xC5\x93uvre.txt");   // "œuvre.txt": a letter from 0x80-0x9F of 1252
    Touch("qvt/\xE6\x97\xA5.txt");   // a name 1252 cannot hold
    ASSERT_TRUE(SetDriveMap("C=" + tmp_.path() + ";d:=" + tmp_.path() + "/qvt/daten/").ok());
  }
  void TearDown() override { (void)SetDriveMap(""); }

  void Touch(const std::string& name) { std::ofstream(tmp_.File(name)) << "x"; }

  testsupport::TempDir tmp_;
};

TEST_F(NativePathTest, MapsDrivesAndMatchesLetterCase) {
  struct Case {
    const char* path;
    std::string native;  // below the temporary folder
  };
  const Case cases[] = {
      {"C:\\QVT\\DATEN\\QVT1AA00.REL", "/qvt/daten/qvt1aa00.rel"},
      {"c:/qvt/Daten/Qvt1aa00.Rel", "/qvt/daten/qvt1aa00.rel"},
      {"C:\\\\QVT\\\\DATEN\\\\KUNDEN.db", "/qvt/daten/Kunden.DB"},  // doubled separators
      {"D:KUNDEN.DB", "/qvt/daten/Kunden.DB"},                      // "D:" counts as "D:\"
      {"C:\\QVT\\DATEN\\", "/qvt/daten/"},                          // trailing separator kept
      {"C:\\QVT\\DATEN\\NEU.REL", "/qvt/daten/NEU.REL"},            // new file as written
      {"C:\\QVT\\NEU\\Sub\\X.Txt", "/qvt/NEU/Sub/X.Txt"},           // new folders as written
      {"C:\\QVT\\M\xDCLLER.TXT", "/qvt/m\xC3\xBCller.txt"},         // Ü (1252) finds ü (UTF-8)
      {"C:\\QVT\\\x8CUVRE.TXT", "/qvt/\xC5\x93uvre.txt"},           // Œ (0x8C) finds œ
      {"C:\\QVT\\\xC4nderung.txt", "/qvt/\xC3\x84nderung.txt"},     // new: Ä written as UTF-8
      {"C:\\QVT\\BOTH", "/qvt/Both"},                               // no exact: first in order
      {"C:\\QVT\\both", "/qvt/both"},                               // exact match preferred
      {"C:\\QVT\\..\\QVT\\DATEN", "/qvt/../qvt/daten"},
      {"C:\\qvt\\daten\\QVT1AA00.REL", "/qvt/daten/qvt1aa00.rel"},  // folder as written
      {"C:\\QVT\\NEU\\..\\DATEN\\KUNDEN.DB", "/qvt/NEU/../DATEN/KUNDEN.DB"},  // behind a gap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string native;
    ASSERT_TRUE(NativePath(c.path, &native).ok());
    EXPECT_EQ(native, tmp_.path() + c.native);
  }
}

TEST_F(NativePathTest, LinuxAndRelativePathsResolveLetterCaseToo) {
  std::string native;
  ASSERT_TRUE(NativePath(tmp_.path() + "/QVT/DATEN/QVT1AA00.REL", &native).ok());
  EXPECT_EQ(native, tmp_.File("qvt/daten/qvt1aa00.rel"));

  char* old = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(tmp_.path().c_str()), 0);
  FileStatus relative = NativePath("QVT\\Daten\\QVT1AA00.REL", &native);
  FileStatus missing = NativePath("Nirgends\\Datei.TXT", &native);
  std::string missing_native = native;
  // From a folder without "qvt" the same name stays as written.
  const std::string empty_folder = tmp_.path() + "/leer";
  ASSERT_EQ(::mkdir(empty_folder.c_str(), 0700), 0);
  ASSERT_EQ(::chdir(empty_folder.c_str()), 0);
  FileStatus elsewhere = NativePath("QVT\\Daten\\QVT1AA00.REL", &native);
  ASSERT_EQ(::chdir(old), 0);
  std::free(old);
  ASSERT_TRUE(relative.ok());
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing_native, "Nirgends/Datei.TXT");
  ASSERT_TRUE(elsewhere.ok());
  EXPECT_EQ(native, "QVT/Daten/QVT1AA00.REL");
}

TEST_F(NativePathTest, ErrorsNameThePath) {
  struct Case {
    const char* path;
    const char* reason;  // part of the text
  };
  const Case cases[] = {
      {"X:\\QVT\\DATEN\\QVT1AA00.REL", "drive X: is not mapped"},
      {"\\\\server\\share\\daten\\a.rel", "network share //SERVER/SHARE is not mapped"},
      {"\\\\server", "incomplete network share"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string native = "unchanged";
    FileStatus status = NativePath(c.path, &native);
    EXPECT_EQ(status.code(), FileCode::kBadPath);
    EXPECT_NE(status.text().find(c.path), std::string::npos) << status.text();
    EXPECT_NE(status.text().find(c.reason), std::string::npos) << status.text();
    EXPECT_EQ(native, "unchanged");
  }
  std::string native;
  EXPECT_EQ(NativePath("", &native).code(), FileCode::kBadPath);
  EXPECT_EQ(NativePath(std::string_view("a\0b", 3), &native).code(), FileCode::kBadPath);
}

TEST_F(NativePathTest, NetworkSharesAreMappedAsAWhole) {
  ASSERT_TRUE(SetDriveMap("\\\\Server\\Share=" + tmp_.path() + "/qvt").ok());
  std::string native;
  ASSERT_TRUE(NativePath("\\\\SERVER\\share\\Daten\\qvt1aa00.REL", &native).ok());
  EXPECT_EQ(native, tmp_.File("qvt/daten/qvt1aa00.rel"));
}

TEST_F(NativePathTest, DriveMapComesFromTheEnvironmentAndRefusesBadEntries) {
  ::setenv("QVT_DRIVES", ("q=" + tmp_.path() + "/qvt").c_str(), 1);
  ASSERT_TRUE(LoadDriveMapFromEnvironment().ok());
  std::string native;
  ASSERT_TRUE(NativePath("Q:\\DATEN", &native).ok());
  EXPECT_EQ(native, tmp_.File("qvt/daten"));

  // A bad entry empties the map, and drive paths then report the bad entry.
  ::setenv("QVT_DRIVES", "C=relative/folder", 1);
  EXPECT_EQ(LoadDriveMapFromEnvironment().code(), FileCode::kBadPath);
  FileStatus status = NativePath("Q:\\DATEN", &native);
  EXPECT_EQ(status.code(), FileCode::kBadPath);
  EXPECT_NE(status.text().find("C=relative/folder"), std::string::npos) << status.text();
  ::unsetenv("QVT_DRIVES");

  for (const char* bad : {"C", "CD=/x", "C=", "\\\\server=/x", "\\\\s\\t\\u=/x"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(SetDriveMap(bad).code(), FileCode::kBadPath);
  }
}

}  // namespace
}  // namespace platform
