// FileHandle: construction, open and close, the process-wide list of open handles, and
// the error texts. I/O is in file_handle_io.cpp, lines in file_handle_lines.cpp, locks in
// file_handle_locks.cpp, whole-file blocks in file_handle_blocks.cpp.
//
// The open-handle list is walked most recently used first: every I/O and lock operation
// stamps its handle with the time of its use (Touch), and the walk orders the handles by
// their stamps. The time is the system's coarse clock, read without a system call and
// written by nobody in the process: a process-wide use counter, written at every access
// by every thread, made the threads of a server that read side by side take its cache
// line from each other at every page they read. Handles used within the same tick of
// the clock (a few milliseconds) count as used at once. The list's own lock is the
// process-wide lock that guards the list, the count and the maximum.
#include "Qvtdb/files/file_handle.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "Qvtcom/base/live_objects.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/system_error_internal.h"
#include "platform/files/read_plain_file.h"

namespace {

struct OpenHandles {
  DList list;  // FileHandle, in no order; its lock guards all three
  int count = 0;
  int maximum = 60;  // recorded for ld_init, not enforced
};

// The coarse clock's reading (nanoseconds), 1 at the least so that a used handle never
// looks unused.
std::uint64_t UseTime() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec) + 1;
}

// Never destroyed: handles of other libraries' static objects may close after this
// library's statics are gone.
OpenHandles& Handles() {
  static OpenHandles* handles = new OpenHandles;
  return *handles;
}

[[maybe_unused]] const bool handlesReadyAtLoad = (Handles(), true);

// Every FileHandle object from construction to destruction, open or not. Never destroyed,
// for the same reason as the open-handle list.
LiveObjects& LiveFileHandles() {
  static LiveObjects* live = new LiveObjects;
  return *live;
}

platform::ShareMode ShareModeOfBits(unsigned bits) {
  switch (bits & 3u) {
    case 3: return platform::ShareMode::kDenyNone;
    case 1: return platform::ShareMode::kDenyWrite;
    case 2: return platform::ShareMode::kDenyRead;
    default: return platform::ShareMode::kDenyReadWrite;
  }
}

// The share code of Open as the system's share bits (1 others read, 2 others write).
unsigned ShareBitsOfCode(int share) {
  switch (share) {
    case FileHandle::kShareDenyNone: return 3;
    case FileHandle::kShareDenyWrite: return 1;
    case FileHandle::kShareDenyRead: return 2;
    default: return static_cast<unsigned>(share) & 3u;
  }
}

}  // namespace

FileHandle::FileHandle() { LiveFileHandles().Enter(this); }

FileHandle::~FileHandle() {
  try {
    Close();
  } catch (const QVTError&) {
    // A failed write of pending buffered bytes: a destructor cannot report it, which is
    // why the header asks callers that must know to Close first.
  }
  LiveFileHandles().Leave(this);
  validTag_ = nullptr;
}

bool IsValidFileHandle(const FileHandle* handle) {
  return LiveFileHandles().ContainsAnd(handle, [&] { return handle->validTag_ == handle; });
}

void* FileHandle::operator new(std::size_t size) { return ::operator new(size); }
void FileHandle::operator delete(void* block) { ::operator delete(block); }

int FileHandle::Open(const char* name, int share, int bufferSize, bool noThrow) {
  platform::FileStatus failure;
  const int result = OpenFile(name, share, bufferSize, &failure);
  if (result != kOpened && !noThrow) Raise(qvtdb::kOpOpen, result, &failure);
  return result;
}

int FileHandle::OpenFile(const char* name, int share, int bufferSize,
                         platform::FileStatus* failure) {
  if (IsValid()) Close();
  delete[] buffer_;
  buffer_ = nullptr;
  bufferSize_ = bufferSize > 0 ? bufferSize : 0;
  if (bufferSize_ > 0) buffer_ = new char[static_cast<std::size_t>(bufferSize_) + 1];
  bufferPos_ = nullptr;
  bufferMode_ = 0;
  pendingDelimiterRest_ = 0;
  bufferCount_ = 0;

  name_ = name;
  const unsigned bits = ShareBitsOfCode(share);
  platform::OpenOptions options;
  options.write = true;
  options.share = ShareModeOfBits(bits);
  // Tables, texts and lists are plain files: a name of a fifo, device or folder (from a
  // configuration, a document, a user) neither blocks the open nor reads without end.
  options.plain_only = true;
  readOnly_ = false;
  platform::FileStatus status = file_.Open(name_.GetData(), options);
  if (!status.ok() && status.code() != platform::FileCode::kNotFound) {
    options.write = false;
    status = file_.Open(name_.GetData(), options);
    readOnly_ = status.ok();
  }
  osLockCount_ = 0;
  if (!status.ok()) {
    qvtdb::NoteLastError(status);
    *failure = status;
    return status.code() == platform::FileCode::kNotFound ? kNotFound : kOpenFailed;
  }
  shareBits_ = bits;
  shareFlag_ = 1;
  osPosition_ = 0;
  eof_ = 0;
  shortRead_ = 0;
  unmappedCopies_ = 0;
  Register();
  // The size the open found is as fresh as a question now would be.
  if (file_.size_at_open() == 0) {
    eof_ = 1;
    shortRead_ = 1;
  }
  return kOpened;
}

void FileHandle::Close() {
  std::exception_ptr flushError;
  if (buffer_ != nullptr) {
    try {
      FlushPending();
    } catch (const QVTError&) {
      flushError = std::current_exception();  // the file is closed all the same
    }
    delete[] buffer_;
    buffer_ = nullptr;
    bufferPos_ = nullptr;
    bufferSize_ = 0;
    bufferCount_ = 0;
    bufferMode_ = 0;
  }
  delimiter_.Clear();
  crlfDelimiter_ = false;
  hasDelimiter_ = false;
  while (auto* entry = static_cast<LockEntry*>(locks_.GetTop())) (void)ReleaseLock(entry);
  FreeLockEntries();
  Unregister();
  if (flushError) std::rethrow_exception(flushError);
}

int FileHandle::DisableShare() {
  shareFlag_ = 0;
  return 0;
}

void FileHandle::Register() {
  OpenHandles& handles = Handles();
  std::lock_guard<DList> guard(handles.list);
  state_ = kStateOpen;
  handles.list.Insert(this, &openLink_);
  ++handles.count;
  lastUse_.store(UseTime(), std::memory_order_relaxed);
}

void FileHandle::Unregister() {
  OpenHandles& handles = Handles();
  std::lock_guard<DList> guard(handles.list);
  mapping_.Reset();
  if (!file_.is_open()) return;
  // A close error cannot be reported any more than on Windows; write errors show on the
  // writes themselves and on Commit.
  (void)file_.Close();
  handles.list.Delete(&openLink_);
  --handles.count;
  state_ = kStateClosed;
}

void FileHandle::Touch(int operation) {
  // Only this handle's thread opens and closes it, so its open state needs no lock.
  if (!file_.is_open()) Raise(operation, qvtdb::kMsgSwapFailed);
  // A run of operations within one tick costs a reading of the clock each, not a store.
  const std::uint64_t now = UseTime();
  if (lastUse_.load(std::memory_order_relaxed) != now) lastUse_.store(now, std::memory_order_relaxed);
}

void FileHandle::Raise(int operation, int code, const platform::FileStatus* failure) const {
  std::string systemText;
  if (failure != nullptr) {
    qvtdb::NoteLastError(*failure);
    // A name of a fifo, a device or a folder: the user reads what stands there.
    if (platform::IsNoPlainFile(*failure))
      throw QVTFileError(platform::PlainFileMessage(*failure, name_.GetData()).c_str(), code);
    systemText = qvtdb::SystemTextOf(*failure);
  }
  throw QVTFileError(
      qvtdb::FileHandleErrorText(name_.GetData(), operation, code, systemText.c_str()), code);
}

int FileHandle::OpenHandleCount() {
  OpenHandles& handles = Handles();
  std::lock_guard<DList> guard(handles.list);
  return handles.count;
}

int FileHandle::MaxHandles() {
  OpenHandles& handles = Handles();
  std::lock_guard<DList> guard(handles.list);
  return handles.maximum;
}

void FileHandle::SetMaxHandles(int maximum) {
  OpenHandles& handles = Handles();
  std::lock_guard<DList> guard(handles.list);
  handles.maximum = maximum;
}

void FileHandle::UnlockAllHandles() {
  OpenHandles& handles = Handles();
  std::lock_guard<DList> guard(handles.list);
  // Most recently used first; UnlockHandle stamps each handle again, so walk a copy.
  std::vector<FileHandle*> open;
  for (DLink* link = handles.list.TopNode(); link != nullptr; link = link->NextLink())
    open.push_back(static_cast<FileHandle*>(link->Data()));
  std::stable_sort(open.begin(), open.end(), [](const FileHandle* a, const FileHandle* b) {
    return a->lastUse_.load(std::memory_order_relaxed) > b->lastUse_.load(std::memory_order_relaxed);
  });
  for (FileHandle* handle : open) {
    try {
      handle->UnlockHandle();
    } catch (const QVTError&) {
      // One handle's failure must not keep the others' locks: every handle is tried.
    }
  }
}
