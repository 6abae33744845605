// Reading a whole file that outside data names: bounded, and never a device or a fifo.
#include "platform/files/read_plain_file.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/files/file.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

TEST(ReadPlainFile, ReadsAPlainFileAndRefusesDevicesFifosFoldersAndLargeFiles) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("A.IMP")) << "QVTNAME=KD\n";
  std::string bytes = "alt";
  ASSERT_TRUE(ReadPlainFile(dir.File("a.imp"), 100, &bytes).ok());
  EXPECT_EQ(bytes, "QVTNAME=KD\n");
  EXPECT_EQ(ReadPlainFile(dir.File("A.IMP"), 5, &bytes).code(), FileCode::kInvalidArgument);
  EXPECT_EQ(bytes, "");
  ASSERT_EQ(::mkfifo(dir.File("rohr").c_str(), 0600), 0);
  // Each would grow without end or wait for ever if it were read.
  for (const std::string& path : {std::string("/dev/zero"), dir.File("rohr"), dir.path()}) {
    EXPECT_EQ(ReadPlainFile(path, 1 << 20, &bytes).code(), FileCode::kAccessDenied) << path;
    File file;
    EXPECT_EQ(file.Open(path, OpenOptions{.plain_only = true}).code(), FileCode::kAccessDenied) << path;
  }
  EXPECT_EQ(ReadPlainFile(dir.File("fehlt"), 100, &bytes).code(), FileCode::kNotFound);
}

}  // namespace
}  // namespace platform
