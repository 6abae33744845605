// Windows share modes on Linux. Windows refuses an open when its access conflicts with
// the share mode of a handle already open, or its share mode with the access of one;
// Linux has no such refusal, so every File keeps its access and share mode in
// open-file-description locks on four reserved bytes far above any record lock:
//
//   kLockableLimit + 0  reads        shared lock held by every open file (all opens read)
//   kLockableLimit + 1  writes       shared lock held by opens for writing
//   kLockableLimit + 2  denies read  shared lock held by opens that deny reading
//   kLockableLimit + 3  denies write shared lock held by opens that deny writing
//
// Opening (AcquireShareMode) has two steps:
//   1. announce: take shared locks on the own bytes. Only shared locks are ever taken on
//      these bytes, so this step never conflicts.
//   2. check with F_OFD_GETLK (which never reports the asker's own locks) that no other
//      open file holds the opposite byte: a reader needs "denies read" free, a writer
//      "denies write", a deny-read opener "reads", a deny-write opener "writes".
//   Neighbouring bytes are announced and checked in one call (an open for reading and
//   writing that shares everything costs two calls, not four).
//      On a conflict all four bytes are unlocked again and the open is refused.
// Because both sides announce before they check, two racing opens that conflict cannot
// both succeed: the later announcement is seen by the other's check. Both may be refused
// in that race, where Windows would admit one; callers retry as they do for any refusal.
// One file's opens of different processes and of the same process refuse each other
// alike, and a closed (or killed) holder's bytes vanish with its open file.
//
// Consequences: an exclusive open (deny read/write) is refused while any other open
// exists and refuses every later open; deny-write refuses writers and is refused while a
// writer is open; since every open reads, deny-read refuses every other open. Delete and
// rename guards open the file exclusively (file_operations.cpp), as Windows refuses to
// delete or rename a file that anyone holds open.
//
// A file system without OFD locks (EINVAL, ENOLCK, EOPNOTSUPP from step 1) cannot keep
// share modes: the open fails with kLocksUnsupported rather than run unguarded.
#include <cerrno>
#include <string>

#include "platform/files/file_status_internal.h"
#include "platform/files/file_system_calls.h"
#include "platform/files/share_mode_internal.h"

namespace platform {
namespace {

enum ShareByte : int {
  kReads = 0,
  kWrites = 1,
  kDeniesRead = 2,
  kDeniesWrite = 3,
  kShareBytes = 4
};

bool IsUnsupported(int sys_error) {
  return sys_error == EINVAL || sys_error == ENOLCK || sys_error == EOPNOTSUPP;
}

FileStatus UnsupportedStatus(int sys_error, std::string_view path) {
  std::string reason =
      "the file system offers no byte-range locks (open-file-description locks) for this file, "
      "so share modes and record locks cannot be kept (";
  reason += SystemErrorText(sys_error);
  reason += ')';
  return FileStatus(FileCode::kLocksUnsupported, sys_error,
                    LayerStatus(FileCode::kLocksUnsupported, "open", path, reason).text());
}

void ReleaseAll(FileSystemCalls& calls, int os_file) {
  (void)calls.SetLock(os_file, ByteLock::kUnlock, kLockableLimit, kShareBytes);
}

// The runs of neighbouring set bytes of a share-byte set (at most two: bytes 0 and 2 are
// not neighbours, bytes 0-1 and 3 make two runs).
struct ByteRun {
  int first = 0;
  int count = 0;
};

struct ByteRuns {
  ByteRun runs[kShareBytes];
  int count = 0;
  const ByteRun* begin() const { return runs; }
  const ByteRun* end() const { return runs + count; }
};

ByteRuns Runs(const bool (&bytes)[kShareBytes]) {
  ByteRuns runs;
  for (int byte = 0; byte < kShareBytes; ++byte) {
    if (!bytes[byte]) continue;
    ByteRun* last = runs.count > 0 ? &runs.runs[runs.count - 1] : nullptr;
    if (last != nullptr && last->first + last->count == byte) {
      ++last->count;
    } else {
      runs.runs[runs.count++] = ByteRun{byte, 1};
    }
  }
  return runs;
}

}  // namespace

FileStatus AcquireShareMode(int os_file, bool write, ShareMode share, std::string_view path) {
  const bool denies_read = share == ShareMode::kDenyRead || share == ShareMode::kDenyReadWrite;
  const bool denies_write = share == ShareMode::kDenyWrite || share == ShareMode::kDenyReadWrite;
  const bool own[kShareBytes] = {true, write, denies_read, denies_write};
  // The byte another open must not hold for each of ours.
  const int opposite[kShareBytes] = {kDeniesRead, kDeniesWrite, kReads, kWrites};

  bool tested[kShareBytes] = {};
  for (int byte = 0; byte < kShareBytes; ++byte) tested[opposite[byte]] = own[byte];

  // Neighbouring bytes go in one call each: an open for reading and writing announces
  // with one lock and checks with one test.
  FileSystemCalls& calls = CurrentFileSystemCalls();
  for (const ByteRun run : Runs(own)) {
    int rc = calls.SetLock(os_file, ByteLock::kShared, kLockableLimit + run.first, run.count);
    if (rc < 0) {
      ReleaseAll(calls, os_file);
      if (IsUnsupported(-rc)) return UnsupportedStatus(-rc, path);
      return ErrnoStatus(-rc, "open (share mode)", path);
    }
  }
  for (const ByteRun run : Runs(tested)) {
    // A test of several bytes reports a lock on any of them.
    int rc = calls.TestLock(os_file, ByteLock::kExclusive, kLockableLimit + run.first, run.count);
    if (rc == 0) continue;
    ReleaseAll(calls, os_file);
    if (rc < 0) {
      if (IsUnsupported(-rc)) return UnsupportedStatus(-rc, path);
      return ErrnoStatus(-rc, "open (share mode)", path);
    }
    return LayerStatus(FileCode::kShareRefused, "open", path,
                       "the file is in use by another open file whose share mode refuses this "
                       "access, or which this share mode refuses");
  }
  return FileStatus::Ok();
}

}  // namespace platform
