// Byte-range locks between threads: each thread's open file excludes the others.
#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/files/file.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

TEST(FileLockThreads, OneByteLockExcludesOtherOpenFilesOfOtherThreads) {
  testsupport::TempDir tmp;
  const std::string path = tmp.File("threads.rel");
  std::atomic<int> inside{0};
  std::atomic<int> granted{0};
  std::atomic<bool> overlap{false};
  auto worker = [&] {
    // Each thread opens the path itself, so the locks compete between separate open files.
    File file;
    ASSERT_TRUE(file.Open(path, OpenOptions{.write = true, .create = true}).ok());
    for (int i = 0; i < 2000; ++i) {
      FileStatus status = file.LockBytes(64, 1);
      // A refused round is skipped, not retried, so grants may total fewer than 6000.
      if (status.code() == FileCode::kLockRefused) continue;
      ASSERT_TRUE(status.ok()) << status.text();
      ++granted;
      // fetch_add returns the count before the addition, so a second holder would see 1 and record
      // an overlap. The count drops before the unlock, or the next holder could see a stale 1.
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
