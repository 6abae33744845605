// Faults the disk rarely gives on demand, injected through the file seam: failing and
// partial writes and reads, interrupted calls, failing syncs, and file systems without
// byte-range locks.
#include <cerrno>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/files/file.h"
#include "platform/files/file_operations.h"
#include "platform/files/file_system_calls.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

// The POSIX calls, with a failure or a limit switched on where a test asks for it.
class FaultyCalls : public FileSystemCalls {
 public:
  int write_error = 0;          // errno of every write
  std::size_t write_limit = 0;  // at most this many bytes per write (0: no limit)
  int interrupt_reads = 0;      // that many reads fail with EINTR first
  int sync_error = 0;
  int lock_error = 0;  // errno of every SetLock

  std::int64_t WriteAt(int os_file, const void* src, std::size_t n, std::int64_t offset) override {
    if (write_error != 0) return -write_error;
    if (write_limit != 0 && n > write_limit) n = write_limit;
    return FileSystemCalls::WriteAt(os_file, src, n, offset);
  }
  std::int64_t ReadAt(int os_file, void* dst, std::size_t n, std::int64_t offset) override {
    if (interrupt_reads > 0) {
      --interrupt_reads;
      return -EINTR;
    }
    return FileSystemCalls::ReadAt(os_file, dst, n > 3 ? 3 : n, offset);  // always short
  }
  int Sync(int os_file) override {
    return sync_error ? -sync_error : FileSystemCalls::Sync(os_file);
  }
  int SetLock(int os_file, ByteLock lock, std::int64_t offset, std::int64_t length) override {
    if (lock_error != 0) return -lock_error;
    return FileSystemCalls::SetLock(os_file, lock, offset, length);
  }
};

class FileFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file_.Open(path_, OpenOptions{.write = true, .create = true}).ok());
  }
  testsupport::TempDir tmp_;
  std::string path_ = tmp_.File("fault.rel");
  FaultyCalls calls_;
  File file_;
};

TEST_F(FileFaultTest, FailingWriteReportsTheSystemError) {
  calls_.write_error = ENOSPC;
  ScopedFileSystemCalls seam(&calls_);
  FileStatus status = file_.WriteAt(0, "data", 4);
  EXPECT_EQ(status.code(), FileCode::kNoSpace);
  EXPECT_EQ(status.sys_error(), ENOSPC);
  EXPECT_EQ(status.text(), "write " + path_ + ": No space left on device");

  calls_.write_error = EIO;
  status = file_.WriteAt(0, "data", 4);
  EXPECT_EQ(status.code(), FileCode::kIoError);
  EXPECT_EQ(SystemErrorText(status.sys_error()), "Input/output error");
}

TEST_F(FileFaultTest, PartialAndInterruptedTransfersComplete) {
  calls_.write_limit = 2;
  calls_.interrupt_reads = 2;
  ScopedFileSystemCalls seam(&calls_);
  ASSERT_TRUE(file_.WriteAt(5, "abcdefg", 7).ok());
  char buffer[16] = {};
  std::size_t got = 0;
  ASSERT_TRUE(file_.ReadAt(5, buffer, sizeof buffer, &got).ok());
  EXPECT_EQ(std::string(buffer, got), "abcdefg");
}

TEST_F(FileFaultTest, FailingSyncIsReported) {
  calls_.sync_error = EIO;
  ScopedFileSystemCalls seam(&calls_);
  FileStatus status = file_.Sync();
  EXPECT_EQ(status.code(), FileCode::kIoError);
  EXPECT_NE(status.text().find(path_), std::string::npos);
}

TEST_F(FileFaultTest, MissingByteRangeLocksAreReportedNeverIgnored) {
  for (int error : {EINVAL, ENOLCK, EOPNOTSUPP}) {
    SCOPED_TRACE(error);
    calls_.lock_error = error;
    ScopedFileSystemCalls seam(&calls_);
    FileStatus lock = file_.LockBytes(0, 1);
    EXPECT_EQ(lock.code(), FileCode::kLocksUnsupported);
    EXPECT_EQ(lock.sys_error(), error);
    EXPECT_NE(lock.text().find("no byte-range locks"), std::string::npos) << lock.text();

    File second;
    FileStatus open = second.Open(path_, OpenOptions{});  // share modes need locks too
    EXPECT_EQ(open.code(), FileCode::kLocksUnsupported);
    EXPECT_NE(open.text().find(path_), std::string::npos) << open.text();
    EXPECT_FALSE(second.is_open());
  }
}

TEST_F(FileFaultTest, FailedCopyReportsTheTransferStep) {
  std::ofstream(tmp_.File("source.txt")) << "some text";
  calls_.write_error = ENOSPC;
  ScopedFileSystemCalls seam(&calls_);
  CopyStep step = CopyStep::kNone;
  EXPECT_EQ(
      CopyFile(tmp_.File("source.txt"), tmp_.File("target.txt"), CopyMode::kReplace, &step).code(),
      FileCode::kNoSpace);
  EXPECT_EQ(step, CopyStep::kTransfer);
}

}  // namespace
}  // namespace platform
