// Byte-range locks: they belong to one open file, so a second open of the same file
// refuses them in this process as in another; closing the open file or killing its
// process releases them. Also holds the "file_holder" child used by the share mode tests.
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/file.h"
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

TEST(FileLockThreads, OneByteLockExcludesOtherOpenFilesOfOtherThreads) {
  testsupport::TempDir tmp;
  const std::string path = tmp.File("threads.rel");
  std::atomic<int> inside{0};
  std::atomic<int> granted{0};
  std::atomic<bool> overlap{false};
  auto worker = [&] {
    File file;
    ASSERT_TRUE(file.Open(path, OpenOptions{.write = true, .create = true}).ok());
    for (int i = 0; i < 2000; ++i) {
      FileStatus status = file.LockBytes(64, 1);
      if (status.code() == FileCode::kLockRefused) continue;
      ASSERT_TRUE(status.ok()) << status.text();
      ++granted;
      if (inside.fetch_add(1) != 0) overlap = true;
      inside.fetch_sub(1);
      ASSERT_TRUE(file.UnlockBytes(64, 1).ok());
    }
  };
  std::thread a(worker), b(worker), c(worker);
  a.join();
  b.join();
  c.join();
  EXPECT_FALSE(overlap);
  EXPECT_GT(granted.load(), 0);
}

}  // namespace
}  // namespace platform
