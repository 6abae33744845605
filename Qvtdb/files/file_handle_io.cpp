// FileHandle's positional and buffered I/O.
//
// The handle keeps its own "system position" (osPosition_) in place of a system file
// pointer: positional reads and writes go to the offsets they are given and leave the
// position behind the bytes moved; sequential I/O continues from it. The buffer holds
// either bytes read ahead (reading mode) or bytes waiting to be written (writing mode),
// never both:
//   reading: bufferPos_ .. bufferPos_ + bufferCount_ are unread; osPosition_ is behind them
//   writing: buffer_ .. buffer_ + bufferCount_ wait to be written at osPosition_
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/system_error_internal.h"
#include "platform/files/page_write_marks.h"

namespace {

// Copies of a range that writes keep overlapping before the reader looks for marks that
// a dead writer left, and between such looks.
constexpr int kCopiesBetweenLooks = 64;
// How long a reader waits for a live writer that stays inside the bytes (a stopped
// process) before the read fails: it never returns a copy that may be torn.
constexpr auto kLongestWaitForWriter = std::chrono::seconds(10);

}  // namespace

using qvtdb::kMsgEndOfFile;
using qvtdb::kMsgReadFailed;
using qvtdb::kMsgSeekFailed;
using qvtdb::kMsgWriteFailed;

int FileHandle::ReadAt(void* dst, int n, std::int64_t position, int operation) {
  if (position < 0) Raise(operation, kMsgSeekFailed);
  if (n < 0) Raise(operation, kMsgReadFailed);
  if (!useMapping_ || n == 0) return CopyAt(dst, n, position, operation);
  // Record and index files are read without a lock while other processes write them: a
  // copy that a write overlapped (a mix of two versions) is made again. A page whose
  // writer died inside its write stays marked until a reader or writer clears the mark.
  const auto bytes = static_cast<std::size_t>(n);
  namespace marks = platform::page_marks;
  std::chrono::steady_clock::time_point give_up{};
  for (int tries = 1;; ++tries) {
    const marks::Stamp stamp = marks::Take(file_.Id(), position, bytes);
    const int got = CopyAt(dst, n, position, operation);
    if (marks::Unchanged(file_.Id(), position, bytes, stamp)) return got;
    if (tries % kCopiesBetweenLooks != 0) continue;
    if (marks::ClearDeadWriters(file_.Id(), position, bytes)) {
      give_up = {};  // no writer inside now: only the next one that stays is waited for
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    if (give_up == std::chrono::steady_clock::time_point{}) give_up = now + kLongestWaitForWriter;
    if (now >= give_up) {
      const platform::FileStatus busy(platform::FileCode::kIoError, 0,
                                      "another process stays inside its write of these bytes");
      Raise(operation, kMsgReadFailed, &busy);
    }
    std::this_thread::yield();
  }
}

bool FileHandle::CopiesThroughMapping() {
  if (!useMapping_ || !mappedCopies_) return false;
  if (mapping_.mapped_size() > 0 || unmappedCopies_ >= kCopiesBeforeMapping) return true;
  ++unmappedCopies_;
  return false;
}

int FileHandle::CopyAt(void* dst, int n, std::int64_t position, int operation) {
  shortRead_ = 0;
  if (CopiesThroughMapping()) {
    if (mapping_.Read(file_, position, dst, static_cast<std::size_t>(n))) {
      osPosition_ = position + n;
      return n;
    }
    if (mapping_.cut_short()) RaiseCutShort(operation, kMsgReadFailed);
  }
  std::size_t got = 0;
  platform::FileStatus status = file_.ReadAt(position, dst, static_cast<std::size_t>(n), &got);
  if (!status.ok()) Raise(operation, kMsgReadFailed, &status);
  if (got < static_cast<std::size_t>(n)) shortRead_ = 1;
  osPosition_ = position + static_cast<std::int64_t>(got);
  return static_cast<int>(got);
}

void FileHandle::WriteAt(const void* src, int n, std::int64_t position, int operation,
                         bool testLocks) {
  if (position < 0) Raise(operation, kMsgSeekFailed);
  if (n < 0) Raise(operation, kMsgWriteFailed);
  if (n == 0) {
    osPosition_ = position;
    return;
  }
  // Linux byte locks are advisory, Windows ones are not: a write into bytes that another
  // open file has locked is refused here as Windows refuses it. The handle's own locks
  // never count. When the test itself cannot be made (no locks on this file system), no
  // lock can exist either and the write goes on. A write within one of the handle's own
  // locks (SetLockReach) cannot meet another holder's lock and is not tested.
  if (testLocks && !WriteWithinOwnLock(position, n)) {
    platform::FileStatus locked = file_.TestBytes(position, n);
    if (locked.code() == platform::FileCode::kLockRefused)
      Raise(operation, kMsgWriteFailed, &locked);
  }
  PutAt(src, n, position, operation);
}

void FileHandle::PutAt(const void* src, int n, std::int64_t position, int operation) {
  // Readers without a lock see the pages busy while the bytes change (see ReadAt).
  const platform::page_marks::Writing marked(useMapping_ ? file_.Id() : 0, position,
                                             useMapping_ ? static_cast<std::size_t>(n) : 0);
  const bool mapped = CopiesThroughMapping();
  if (!mapped || !mapping_.Write(file_, position, src, static_cast<std::size_t>(n))) {
    if (mapped && mapping_.cut_short()) RaiseCutShort(operation, kMsgWriteFailed);
    platform::FileStatus status = file_.WriteAt(position, src, static_cast<std::size_t>(n));
    if (!status.ok()) Raise(operation, kMsgWriteFailed, &status);
  }
  osPosition_ = position + n;
}

void FileHandle::RaiseCutShort(int operation, int code) const {
  const platform::FileStatus cut(platform::FileCode::kIoError, 0,
                                 "the file was cut short by another program");
  Raise(operation, code, &cut);
}

void FileHandle::PrefetchAt(std::int64_t position, int n) const {
  if (!useMapping_ || !mappedCopies_ || n <= 0 || position < 0 ||
      position + n > mapping_.mapped_size())
    return;
  platform::page_marks::Prefetch(file_.Id(), position, static_cast<std::size_t>(n));
  mapping_.Prefetch(position, static_cast<std::size_t>(n));
}

int FileHandle::FRead(void* dst, int n, const std::int64_t& position) {
  Touch(qvtdb::kOpRead);
  return ReadAt(dst, n, position, qvtdb::kOpRead);
}

bool FileHandle::ViewHead(std::int64_t length, platform::FileView* view) {
  std::int64_t size = 0;
  if (!file_.is_open() || length <= 0 || !file_.Size(&size).ok()) return false;
  mapping_.NoteSize(size);
  if (size < length) return false;
  return platform::FileView::Map(file_, static_cast<std::size_t>(length), view).ok();
}

void FileHandle::FWrite(const void* src, int n, const std::int64_t& position) {
  Touch(qvtdb::kOpWrite);
  if (writeObserver_ != nullptr && n > 0) writeObserver_->BeforeWrite(*this, position, src, n);
  WriteAt(src, n, position, qvtdb::kOpWrite);
}

void FileHandle::FWriteAppended(const void* src, int n, const std::int64_t& position) {
  Touch(qvtdb::kOpWrite);
  if (writeObserver_ != nullptr && n > 0) writeObserver_->BeforeWrite(*this, position, src, n);
  WriteAt(src, n, position, qvtdb::kOpWrite, false);
}

void FileHandle::FRestore(const void* src, int n, const std::int64_t& position) {
  Touch(qvtdb::kOpWrite);
  if (position < 0) Raise(qvtdb::kOpWrite, kMsgSeekFailed);
  if (n < 0) Raise(qvtdb::kOpWrite, kMsgWriteFailed);
  PutAt(src, n, position, qvtdb::kOpWrite);
}

void FileHandle::FSeek(const std::int64_t& position) {
  Touch(qvtdb::kOpFSeek);
  if (position < 0) Raise(qvtdb::kOpFSeek, kMsgSeekFailed);
  osPosition_ = position;
}

std::int64_t FileHandle::FilePos() {
  Touch(qvtdb::kOpFilePos);
  return bufferMode_ == 1 ? osPosition_ + bufferCount_ : osPosition_ - bufferCount_;
}

std::int64_t FileHandle::FileSize() {
  Touch(qvtdb::kOpFileSize);
  // Only pending writes are flushed: bytes read ahead stay, so the next read goes on
  // where it stood (a full flush would drop them and skip their place in the file).
  FlushPending();
  std::int64_t size = 0;
  platform::FileStatus status = file_.Size(&size);
  if (!status.ok()) Raise(qvtdb::kOpFileSize, kMsgReadFailed, &status);
  mapping_.NoteSize(size);
  return size;
}

void FileHandle::SetEndFlagsWhenEmpty(int operation) {
  std::int64_t size = 0;
  platform::FileStatus status = file_.Size(&size);
  if (!status.ok()) Raise(operation, kMsgReadFailed, &status);
  if (size == 0) {
    eof_ = 1;
    shortRead_ = 1;
  }
}

void FileHandle::Rewind() {
  Touch(qvtdb::kOpRewind);
  Flush();
  pendingDelimiterRest_ = 0;
  osPosition_ = 0;
  eof_ = 0;
  shortRead_ = 0;
  SetEndFlagsWhenEmpty(qvtdb::kOpRewind);
}

int FileHandle::Commit() {
  if (!IsValid() || lockCount_ > 0) return 4;
  // Windows closed and reopened the handle so that other stations saw the new length;
  // here a sync makes length and data durable and keeps the open file, its share mode
  // and its position (a reopen could be refused and leave the handle dead, and a position
  // reset to 0 would send pending buffered bytes to the start of the file).
  platform::FileStatus status = file_.Sync();
  if (!status.ok()) {
    qvtdb::NoteLastError(status);
    return 4;
  }
  return 0;
}

int FileHandle::SyncNow() {
  if (!IsValid()) return 4;
  platform::FileStatus status = file_.Sync();
  if (!status.ok()) {
    qvtdb::NoteLastError(status);
    return 4;
  }
  return 0;
}

void FileHandle::StartWriteBack(std::int64_t position, std::int64_t length) {
  if (!IsValid()) return;
  // A file system that cannot start write-back early writes the bytes at the sync.
  (void)file_.StartWriteBack(position, length);
}

void FileHandle::ExtendTo(std::int64_t size, int operation) {
  FlushPending();
  // A mapped file grows with its blocks allocated, so that writes into the new part can be
  // copies; where that cannot be done, it grows as before, and those writes stay calls.
  if (useMapping_ && mappedCopies_ && mapping_.Grow(file_, size).ok()) return;
  std::int64_t now = 0;
  platform::FileStatus status = file_.Size(&now);
  if (status.ok() && now < size) status = file_.Truncate(size);
  if (!status.ok()) Raise(operation, kMsgWriteFailed, &status);
}

int FileHandle::Flush() {
  Touch(qvtdb::kOpFlush);
  if (bufferMode_ == 1 && bufferCount_ > 0)
    WriteAt(buffer_, bufferCount_, osPosition_, qvtdb::kOpWrite);
  bufferPos_ = buffer_;
  bufferCount_ = 0;
  return 0;
}

void FileHandle::FlushPending() {
  if (bufferMode_ == 1 && bufferCount_ > 0) Flush();
}

int FileHandle::Fill() {
  Touch(qvtdb::kOpFill);
  FlushPending();
  bufferMode_ = 0;
  if (buffer_ == nullptr) {
    bufferPos_ = nullptr;
    bufferCount_ = 0;
    return 0;
  }
  bufferAtFileStart_ = osPosition_ == 0;
  const int got = ReadAt(buffer_, bufferSize_, osPosition_, qvtdb::kOpRead);
  buffer_[got] = '\0';
  bufferPos_ = got == 0 ? nullptr : buffer_;
  bufferCount_ = got;
  return got;
}

int FileHandle::FWrite(const void* src, int n) {
  Touch(qvtdb::kOpFWrite);
  if (n < 0) Raise(qvtdb::kOpFWrite, kMsgWriteFailed);
  pendingDelimiterRest_ = 0;
  if (bufferMode_ == 0) {
    // Leaving reading mode: the system position goes back to the first unread byte.
    osPosition_ -= bufferCount_;
    bufferMode_ = 1;
    bufferCount_ = 0;
    bufferPos_ = buffer_;
  }
  const char* in = static_cast<const char*>(src);
  if (n > bufferSize_) {
    Flush();
    WriteAt(in, n, osPosition_, qvtdb::kOpWrite);
    return 0;
  }
  while (n > 0) {
    const int step = std::min(bufferSize_ - bufferCount_, n);
    std::memcpy(buffer_ + bufferCount_, in, static_cast<std::size_t>(step));
    bufferCount_ += step;
    in += step;
    n -= step;
    if (bufferCount_ == bufferSize_) Flush();
  }
  return 0;
}

int FileHandle::FRead(void* dst, int n) {
  Touch(qvtdb::kOpFRead);
  if (eof_) Raise(qvtdb::kOpFRead, kMsgEndOfFile);
  if (n < 0) Raise(qvtdb::kOpFRead, kMsgReadFailed);
  pendingDelimiterRest_ = 0;
  FlushPending();
  bufferMode_ = 0;
  char* out = static_cast<char*>(dst);
  int delivered = 0;
  if (n <= bufferSize_ || bufferPos_ != nullptr) {
    while (delivered < n) {
      if (bufferCount_ == 0 && Fill() == 0) break;
      const int step = std::min(bufferCount_, n - delivered);
      std::memcpy(out + delivered, bufferPos_, static_cast<std::size_t>(step));
      bufferPos_ += step;
      bufferCount_ -= step;
      delivered += step;
    }
  } else {
    delivered = ReadAt(out, n, osPosition_, qvtdb::kOpRead);
  }
  eof_ = (bufferPos_ == nullptr && shortRead_) ? 1 : 0;
  return delivered;
}
