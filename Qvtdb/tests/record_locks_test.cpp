// Record locks of FileHandle: owners and use counts within a handle, refusal through a
// second handle and from another process, lock queries and their texts, releasing, a
// killed holder leaving nothing locked, read-only handles, and file systems without locks.
#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/tests/file_test_util.h"
#include "platform/files/file_system_calls.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using qvtdb_test::ErrorTextOf;
using qvtdb_test::WriteBytes;

// Opens args[0], locks each position that follows for the owner "child", reports
// "locked", and holds the locks until its input ends (or it is killed).
QVT_TEST_CHILD(lock_holder) {
  FileHandle handle;
  if (handle.Open(args.at(0).c_str(), FileHandle::kShareDenyNone, 0, true) != 0) return 2;
  LockOwner owner("child");
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (handle.FLock(std::stoll(args[i]), &owner) != 0) return 3;
  }
  std::cout << "locked" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

// Opens args[0] and reports whether a lock of position args[1] was granted or refused.
QVT_TEST_CHILD(lock_try) {
  FileHandle handle;
  if (handle.Open(args.at(0).c_str(), FileHandle::kShareDenyNone, 0, true) != 0) return 2;
  LockOwner owner("other");
  std::cout << (handle.FLock(std::stoll(args.at(1)), &owner) == 0 ? "granted" : "refused")
            << std::endl;
  return 0;
}

class RecordLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("QVT1AA00.REL");
    WriteBytes(path_, std::string(1024, '.'));
    ASSERT_EQ(handle_.Open(path_.c_str(), FileHandle::kShareDenyNone), 0);
  }

  // A child of this test binary with pipes on its input and output.
  platform::ChildProcess StartChild(const std::string& name, std::vector<std::string> args) {
    args.insert(args.begin(), path_);
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    std::optional<platform::ChildProcess> child =
        platform::ChildProcess::Start(testsupport::ChildArgv(name, args), options);
    if (!child) throw std::runtime_error("child did not start");
    return std::move(*child);
  }

  std::string ChildSays(platform::ChildProcess& child) {
    std::string line;
    return child.ReadOutputLine(&line) ? line : "<no output>";
  }

  testsupport::TempDir dir_;
  std::string path_;
  FileHandle handle_;
  LockOwner ownerA_{"Anna"};
  LockOwner ownerB_{"Bernd"};
};

TEST_F(RecordLocks, SameOwnerLockingTwiceNeedsTwoUnlocks) {
  ASSERT_EQ(handle_.FLock(128, &ownerA_), 0);
  ASSERT_EQ(handle_.FLock(128, &ownerA_), 0);
  EXPECT_EQ(handle_.FLock(128, &ownerB_), 1);
  EXPECT_EQ(handle_.FUnlock(128, &ownerB_), 0);  // not B's lock: nothing changes
  EXPECT_EQ(handle_.FLock(128, &ownerB_), 1);
  EXPECT_EQ(handle_.FUnlock(128, &ownerA_), 0);
  EXPECT_EQ(handle_.FLock(128, &ownerB_), 1);
  EXPECT_EQ(handle_.FUnlock(128, &ownerA_), 0);
  EXPECT_EQ(handle_.FLock(128, &ownerB_), 0);
  EXPECT_EQ(handle_.FUnlock(128, nullptr), 0);  // no owner: removed whoever holds it
  EXPECT_EQ(handle_.FUnlock(128, &ownerB_), FileHandle::kNotLocked);
}

TEST_F(RecordLocks, QueriesNameTheHolders) {
  ASSERT_EQ(handle_.FLock(128, &ownerA_), 0);
  ASSERT_EQ(handle_.FLock(256, &ownerA_), 0);
  ASSERT_EQ(handle_.FLock(512, &ownerB_), 0);
  ASSERT_EQ(handle_.FLock(640, nullptr), 0);
  EXPECT_EQ(handle_.QueryFileLocks(&ownerA_), "256\r\nAnna\r\n128\r\nAnna\r\n");
  EXPECT_EQ(handle_.QueryFileLocks(nullptr),
            "640\r\n\r\n512\r\nBernd\r\n256\r\nAnna\r\n128\r\nAnna\r\n");
  EXPECT_EQ(handle_.QueryLockOwner(512), "Bernd");
  EXPECT_EQ(handle_.QueryLockOwner(640), "");
  EXPECT_EQ(handle_.QueryLockOwner(1), "");

  handle_.UnlockApplication(&ownerA_);
  EXPECT_EQ(handle_.QueryFileLocks(nullptr), "640\r\n\r\n512\r\nBernd\r\n");
  handle_.UnlockHandle();
  EXPECT_EQ(handle_.QueryFileLocks(nullptr), "");
}

TEST_F(RecordLocks, SecondHandleOfTheProcessIsRefused) {
  FileHandle second;
  ASSERT_EQ(second.Open(path_.c_str(), FileHandle::kShareDenyNone), 0);
  ASSERT_EQ(handle_.FLock(128, &ownerA_), 0);
  EXPECT_EQ(second.FLock(128, &ownerA_), 1);  // same owner, other handle: still refused
  EXPECT_EQ(second.FLock(129, &ownerA_), 0);  // one byte only
  ASSERT_EQ(handle_.FUnlock(128, &ownerA_), 0);
  EXPECT_EQ(second.FLock(128, &ownerB_), 0);
  handle_.Close();  // closing releases what the second handle does not hold
  second.Close();
  FileHandle third;
  ASSERT_EQ(third.Open(path_.c_str(), FileHandle::kShareDenyNone), 0);
  EXPECT_EQ(third.FLock(128, &ownerA_), 0);
  EXPECT_EQ(third.FLock(129, &ownerA_), 0);
}

TEST_F(RecordLocks, FileObjectLocksAtTheSystemPosition) {
  FileHandle second;
  ASSERT_EQ(second.Open(path_.c_str(), FileHandle::kShareDenyNone), 0);
  handle_.FSeek(300);
  ASSERT_EQ(handle_.FLock(&ownerA_), 0);
  EXPECT_EQ(second.FLock(300, &ownerB_), 1);
  ASSERT_EQ(handle_.FUnlock(&ownerA_), 0);
  EXPECT_EQ(second.FLock(300, &ownerB_), 0);
}

TEST_F(RecordLocks, UnlockAllHandlesReleasesEveryHandle) {
  FileHandle second;
  ASSERT_EQ(second.Open(path_.c_str(), FileHandle::kShareDenyNone), 0);
  ASSERT_EQ(handle_.FLock(10, &ownerA_), 0);
  ASSERT_EQ(second.FLock(20, &ownerB_), 0);
  FileHandle::UnlockAllHandles();
  EXPECT_EQ(second.FLock(10, &ownerB_), 0);
  EXPECT_EQ(handle_.FLock(20, &ownerA_), 0);
}

TEST_F(RecordLocks, WriteIntoBytesAnotherHandleLockedIsRefused) {
  FileHandle second;
  ASSERT_EQ(second.Open(path_.c_str(), FileHandle::kShareDenyNone), 0);
  ASSERT_EQ(handle_.FLock(128, &ownerA_), 0);
  EXPECT_EQ(ErrorTextOf([&] { second.FWrite("xxxx", 4, 126); }),
            "FileHandle::Write () : Datei : " + path_ +
                "write failedanother open file has locked a portion of the file");
  second.FWrite("xx", 2, 126);     // beside the locked byte
  handle_.FWrite("yyyy", 4, 126);  // the holder writes
  char back[4];
  ASSERT_EQ(second.FRead(back, 4, 126), 4);
  EXPECT_EQ(std::string(back, 4), "yyyy");
}

TEST_F(RecordLocks, ReadOnlyHandleLocksAgainstWriters) {
  FileHandle denier;  // denies writing, so the next open falls back to reading only
  ASSERT_EQ(denier.Open(path_.c_str(), FileHandle::kShareDenyWrite, 0, true),
            FileHandle::kOpenFailed)
      << "handle_ has the file open for writing";
  handle_.Close();
  ASSERT_EQ(denier.Open(path_.c_str(), FileHandle::kShareDenyWrite), 0);
  FileHandle reader;
  ASSERT_EQ(reader.Open(path_.c_str(), FileHandle::kShareDenyNone), 0);
  ASSERT_TRUE(reader.IsReadOnly());
  EXPECT_EQ(reader.FLock(64, &ownerA_), 0);
  EXPECT_EQ(denier.FLock(64, &ownerB_), 1);
  EXPECT_EQ(reader.FUnlock(64, &ownerA_), 0);
  EXPECT_EQ(denier.FLock(64, &ownerB_), 0);
  EXPECT_EQ(reader.FLock(64, &ownerA_), 1);
}

TEST_F(RecordLocks, AnotherProcessIsRefusedBothWays) {
  platform::ChildProcess holder = StartChild("lock_holder", {"128", "256"});
  ASSERT_EQ(ChildSays(holder), "locked");
  EXPECT_EQ(handle_.FLock(128, &ownerA_), 1);
  EXPECT_EQ(handle_.FLock(256, &ownerA_), 1);
  EXPECT_EQ(handle_.FLock(129, &ownerA_), 0);
  holder.CloseInput();  // the child ends and its locks go with its open file
  ASSERT_EQ(holder.Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(holder.ExitCode(), 0);
  EXPECT_EQ(handle_.FLock(128, &ownerA_), 0);

  platform::ChildProcess tryLocked = StartChild("lock_try", {"128"});
  EXPECT_EQ(ChildSays(tryLocked), "refused");
  platform::ChildProcess tryFree = StartChild("lock_try", {"127"});
  EXPECT_EQ(ChildSays(tryFree), "granted");
}

TEST_F(RecordLocks, KilledHolderLeavesNothingLocked) {
  platform::ChildProcess holder = StartChild("lock_holder", {"0", "128", "4096"});
  ASSERT_EQ(ChildSays(holder), "locked");
  ASSERT_EQ(handle_.FLock(128, &ownerA_), 1);
  ASSERT_TRUE(holder.Kill());
  ASSERT_EQ(holder.Wait(), platform::WaitResult::kSignalled);
  // No waiting and no clean-up by anyone: the system dropped the killed process's locks.
  EXPECT_EQ(handle_.FLock(0, &ownerA_), 0);
  EXPECT_EQ(handle_.FLock(128, &ownerA_), 0);
  EXPECT_EQ(handle_.FLock(4096, &ownerA_), 0);
}

// Counts the byte-lock calls on record positions (the share-mode bytes lie above them).
class CountingByteLocks : public platform::FileSystemCalls {
 public:
  int SetLock(int os_file, platform::ByteLock lock, std::int64_t offset,
              std::int64_t length) override {
    if (offset < platform::kLockableLimit) ++calls;
    return FileSystemCalls::SetLock(os_file, lock, offset, length);
  }
  int calls = 0;
};

// A share mode that lets nobody else read makes the handle the file's only open anywhere:
// its owners still exclude each other, without a system call; a shared open locks and
// unlocks each byte in the system.
TEST_F(RecordLocks, OnlyOpensOthersMayShareTakeSystemLocks) {
  handle_.Close();
  const struct {
    int share;
    int calls;
  } cases[] = {
      {FileHandle::kShareDenyNone, 4},
      {FileHandle::kShareDenyWrite, 4},
      {FileHandle::kShareExclusive, 0},
      {FileHandle::kShareDenyRead, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share);
    FileHandle handle;
    ASSERT_EQ(handle.Open(path_.c_str(), c.share), 0);
    CountingByteLocks counter;
    platform::ScopedFileSystemCalls scoped(&counter);
    ASSERT_EQ(handle.FLock(128, &ownerA_), 0);
    EXPECT_EQ(handle.FLock(128, &ownerB_), 1);
    ASSERT_EQ(handle.FUnlock(128, &ownerA_), 0);
    ASSERT_EQ(handle.FLock(128, &ownerB_), 0);
    EXPECT_EQ(handle.QueryLockOwner(128), "Bernd");
    ASSERT_EQ(handle.FUnlock(128, &ownerB_), 0);
    EXPECT_EQ(counter.calls, c.calls);
  }
}

// File calls whose byte locks report what a file system without OFD locks reports. The
// share-mode bytes above kLockableLimit still lock, so files open as before.
class NoByteLocks : public platform::FileSystemCalls {
 public:
  int SetLock(int os_file, platform::ByteLock lock, std::int64_t offset,
              std::int64_t length) override {
    if (offset < platform::kLockableLimit) return -EINVAL;
    return FileSystemCalls::SetLock(os_file, lock, offset, length);
  }
};

// Regression: when the file system refuses byte locks, FLock must say so instead of
// keeping the lock in this process only, where other stations would not see it.
TEST_F(RecordLocks, MissingByteLocksAreAnErrorNotAProcessLocalLock) {
  NoByteLocks calls;
  platform::ScopedFileSystemCalls scoped(&calls);
  EXPECT_EQ(ErrorTextOf([&] { handle_.FLock(128, &ownerA_); }),
            "FileHandle::FLock () : Datei : " + path_ +
                "the file system offers no byte-range locks for this file (Invalid argument)");
  EXPECT_EQ(handle_.GetShareFlag(), 1);
  EXPECT_EQ(handle_.QueryFileLocks(nullptr), "");
}

}  // namespace
