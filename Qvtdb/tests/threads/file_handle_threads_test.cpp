// FileHandle under threads: handles of several threads open, lock, write and close at
// once while the process-wide open-handle list keeps its count. Run under
// ThreadSanitizer by CI.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/tests/file_test_util.h"
#include "testsupport/child_process.h"

namespace {

// Eight threads repeat a cycle of open, lock, write one byte, unlock and close on one shared file,
// each with its own handle and lock owner. They only count failures in their own slot; the main
// thread checks these, the handle count and the file's bytes after the joins.
TEST(FileHandleThreads, HandlesOfManyThreadsShareTheOpenHandleList) {
  testsupport::TempDir dir;
  const std::string path = dir.File("shared.REL");
  qvtdb_test::WriteBytes(path, std::string(4096, '.'));
  const int before = FileHandle::OpenHandleCount();
  constexpr int kThreads = 8;
  constexpr int kRounds = 50;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      LockOwner owner("thread");
      for (int round = 0; round < kRounds; ++round) {
        FileHandle handle;
        if (handle.Open(path.c_str(), FileHandle::kShareDenyNone, 32) != 0) ++failures[t];
        // Each thread stays in its own 128-byte block: over 50 rounds thread 1 uses 128 to 177,
        // and thread 7 ends at 945, inside the 4096 bytes.
        const std::int64_t position = t * 128 + round % 64;
        if (handle.FLock(position, &owner) != 0) ++failures[t];  // each thread its bytes
        const char mark = static_cast<char>('A' + t);
        handle.FWrite(&mark, 1, position);
        // This thread's handle is still open here, so the count must exceed the starting value
        // whatever the others do.
        if (FileHandle::OpenHandleCount() <= before) ++failures[t];
        if (handle.FUnlock(position, &owner) != 0) ++failures[t];
        handle.Close();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  EXPECT_EQ(FileHandle::OpenHandleCount(), before);
  const std::string bytes = qvtdb_test::ReadBytes(path);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(bytes[static_cast<std::size_t>(t * 128)], 'A' + t);
}

}  // namespace
