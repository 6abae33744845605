// Byte-range locks: they belong to one open file, so a second open of the same file
// refuses them in this process as in another; closing the open file or killing its
// process releases them. Also holds the "file_holder" child used by the share mode tests.
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/files/file.h"
#include "platform/tests/file_test_child.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

void Report(const std::string& line) {
  std::string text = line + "\n";
  ASSERT_EQ(::write(1, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

ShareMode ParseShare(const std::string& word) {
  if (word == "write") return ShareMode::kDenyWrite;
  if (word == "read") return ShareMode::kDenyRead;
  if (word == "all") return ShareMode::kDenyReadWrite;
  return ShareMode::kDenyNone;
}

const char* Word(const FileStatus& status) {
  return status.ok() ? "ok" : FileCodeName(status.code());
}

// file_holder <path> <r|rw> <none|write|read|all> [<offset> <length>]: opens the file,
// reports the result, locks the range when given and reports that, then keeps everything
// until its input ends.
QVT_TEST_CHILD(file_holder) {
  File file;
  FileStatus status = file.Open(
      args.at(0), OpenOptions{.write = args.at(1) == "rw", .share = ParseShare(args.at(2))});
  Report(Word(status));
  if (status.ok() && args.size() >= 4)
    Report(Word(file.LockBytes(std::stoll(args[3]), std::stoll(args[4]))));
  platform_test::WaitForEndOfInput();
  return 0;
}

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(first_.Open(path_, OpenOptions{.write = true, .create = true}).ok());
    ASSERT_TRUE(second_.Open(path_, OpenOptions{.write = true}).ok());
  }
  testsupport::TempDir tmp_;
  std::string path_ = tmp_.File("locks.rel");
  File first_;
  File second_;
};

TEST_F(FileLockTest, SecondOpenInTheSameProcessIsRefused) {
  ASSERT_TRUE(first_.LockBytes(100, 1).ok());
  EXPECT_EQ(second_.LockBytes(100, 1).code(), FileCode::kLockRefused);
  EXPECT_EQ(second_.LockBytes(90, 20).code(), FileCode::kLockRefused);  // overlapping
  EXPECT_TRUE(second_.LockBytes(101, 1).ok());
  EXPECT_TRUE(first_.LockBytes(100, 1).ok());  // its own lock never refuses it
  EXPECT_EQ(second_.TestBytes(100, 1).code(), FileCode::kLockRefused);
  EXPECT_TRUE(first_.TestBytes(100, 1).ok());

  ASSERT_TRUE(first_.UnlockBytes(100, 1).ok());
  EXPECT_TRUE(second_.LockBytes(100, 1).ok());
}

TEST_F(FileLockTest, SharedLocksRefuseOnlyExclusiveOnes) {
  ASSERT_TRUE(first_.LockBytes(200, 8, LockKind::kShared).ok());
  EXPECT_TRUE(second_.LockBytes(200, 8, LockKind::kShared).ok());
  EXPECT_EQ(second_.LockBytes(204, 1).code(), FileCode::kLockRefused);
  EXPECT_TRUE(second_.TestBytes(200, 8, LockKind::kShared).ok());
  EXPECT_EQ(second_.TestBytes(200, 8, LockKind::kExclusive).code(), FileCode::kLockRefused);
}

TEST_F(FileLockTest, CloseReleasesTheLocksOfThatOpenFileOnly) {
  File third;
  ASSERT_TRUE(third.Open(path_, OpenOptions{.write = true}).ok());
  ASSERT_TRUE(first_.LockBytes(300, 1).ok());
  ASSERT_TRUE(third.LockBytes(400, 1).ok());
  ASSERT_TRUE(third.Close().ok());  // a classic POSIX lock would lose 300 here as well
  EXPECT_EQ(second_.LockBytes(300, 1).code(), FileCode::kLockRefused);
  EXPECT_TRUE(second_.LockBytes(400, 1).ok());
  ASSERT_TRUE(first_.Close().ok());
  EXPECT_TRUE(second_.LockBytes(300, 1).ok());
}

TEST_F(FileLockTest, RangesOutsideTheLockableBytesAreRefused) {
  struct Case {
    std::int64_t offset, length;
    FileCode code;
  };
  const Case cases[] = {
      {kLockableLimit - 1, 1, FileCode::kOk},
      {kLockableLimit - 1, 2, FileCode::kInvalidArgument},  // would touch the share bytes
      {kLockableLimit, 1, FileCode::kInvalidArgument},
      {-1, 1, FileCode::kInvalidArgument},
      {0, 0, FileCode::kInvalidArgument},
      {0, kLockableLimit, FileCode::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(first_.LockBytes(c.offset, c.length).code(), c.code);
    EXPECT_EQ(first_.UnlockBytes(c.offset, c.length).code(), c.code);
  }
}

TEST_F(FileLockTest, AnotherProcessIsRefusedUntilItsOpenFileIsGone) {
  platform_test::ChildProcess child(
      testsupport::ChildArgv("file_holder", {path_, "rw", "none", "100", "1"}));
  ASSERT_EQ(child.ReadLine(), "ok");
  ASSERT_EQ(child.ReadLine(), "ok");
  EXPECT_EQ(first_.LockBytes(100, 1).code(), FileCode::kLockRefused);
  EXPECT_TRUE(first_.LockBytes(101, 1).ok());

  // The other way round: the child is refused a byte this process holds.
  platform_test::ChildProcess refused(
      testsupport::ChildArgv("file_holder", {path_, "rw", "none", "101", "1"}));
  ASSERT_EQ(refused.ReadLine(), "ok");
  EXPECT_EQ(refused.ReadLine(), "lock refused");

  child.CloseInput();
  ASSERT_EQ(child.Wait(), 0);
  EXPECT_TRUE(first_.LockBytes(100, 1).ok());
}

TEST_F(FileLockTest, KilledHolderLeavesNothingLocked) {
  ASSERT_TRUE(first_.Close().ok());
  ASSERT_TRUE(second_.Close().ok());
  platform_test::ChildProcess child(
      testsupport::ChildArgv("file_holder", {path_, "rw", "all", "0", "4096"}));
  ASSERT_EQ(child.ReadLine(), "ok");
  ASSERT_EQ(child.ReadLine(), "ok");
  EXPECT_EQ(first_.Open(path_, OpenOptions{.write = true}).code(), FileCode::kShareRefused);

  child.Kill();
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);
  ASSERT_TRUE(
      first_.Open(path_, OpenOptions{.write = true, .share = ShareMode::kDenyReadWrite}).ok());
  EXPECT_TRUE(first_.LockBytes(0, 4096).ok());
}

}  // namespace
}  // namespace platform
