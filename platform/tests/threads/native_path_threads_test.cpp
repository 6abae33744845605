// NativePath: drive map, separators, letter case of existing names (1252 names on a UTF-8
// disk), new names kept as written, errors that name the path.
#include "platform/native_path.h"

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

TEST(NativePathThreads, ResolvesWhileTheMapChanges) {
  testsupport::TempDir tmp;
  std::ofstream(tmp.File("Datei.txt")) << "x";
  const std::string setting = "C=" + tmp.path();
  ASSERT_TRUE(SetDriveMap(setting).ok());
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(SetDriveMap(setting).ok());
  });
  for (int i = 0; i < 200; ++i) {
    std::string native;
    ASSERT_TRUE(NativePath("C:\\DATEI.TXT", &native).ok());
    ASSERT_EQ(native, tmp.File("Datei.txt"));
  }
  writer.join();
  (void)SetDriveMap("");
}

}  // namespace
}  // namespace platform
