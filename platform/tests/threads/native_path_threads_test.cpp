// NativePath while another thread changes the drive map.
#include "platform/files/native_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "testsupport/child_process.h"

namespace platform {
namespace {

TEST(NativePathThreads, ResolvesWhileTheMapChanges) {
  testsupport::TempDir tmp;
  std::ofstream(tmp.File("Datei.txt")) << "x";
  // The writer installs this same setting again and again, so the expected path is the same
  // whichever SetDriveMap call came last.
  const std::string setting = "C=" + tmp.path();
  ASSERT_TRUE(SetDriveMap(setting).ok());
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(SetDriveMap(setting).ok());
  });
  for (int i = 0; i < 200; ++i) {
    std::string native;
    // The file on disk is Datei.txt; the differing letter case makes the lookup find the stored
    // spelling.
    ASSERT_TRUE(NativePath("C:\\DATEI.TXT", &native).ok());
    ASSERT_EQ(native, tmp.File("Datei.txt"));
  }
  // Joined first, so the writer cannot put the mapping back after the reset below.
  writer.join();
  (void)SetDriveMap("");
}

}  // namespace
}  // namespace platform
