// FileHandle: the engine's operating-system file. An optional read/write buffer with
// line input and output (configurable delimiter, literal character, line continuation),
// positional block I/O with 64-bit offsets, and one-byte record locks with named owners.
// The engine's other file classes derive from it or own one. All open handles of the process
// stand in one list, walked most recently used first.
//
// Record locks work on two levels: between processes and stations the system's byte lock
// decides (an open-file-description lock, which belongs to this handle's open file as a
// Windows lock belongs to one handle); within a process all owners of one handle share
// its lock list, which tells owners apart, makes a lock re-entrant for its owner and tells
// who holds it. Failures raise QVTFileError (engine_errors.h) with English texts; lock
// calls report through their results.
//
// Thread safety: the open-handle list is guarded by a process-wide lock; a single handle,
// its buffer and its lock list are used by one thread at a time.
#pragma once

#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Qvtcom/base/dlist.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"
#include "Qvtdb/files/lock_owner.h"
#include "platform/files/file.h"
#include "platform/files/file_mapping.h"
#include "platform/files/file_view.h"

class FileHandle;

// Told before each positional write of the file it watches (FileHandle::SetWriteObserver),
// with the bytes about to be written, so that it can keep those they overwrite. It may
// raise, and the write then does not happen.
class QVTDB_API FileWriteObserver {
 public:
  virtual void BeforeWrite(FileHandle& file, std::int64_t position, const void* src, int n) = 0;

 protected:
  ~FileWriteObserver() = default;
};

class QVTDB_API FileHandle {
 public:
  // Share codes of Open (the C run time's deny codes). Any other code gives its low two
  // bits as the system's share bits (1 others may read, 2 others may write).
  static constexpr int kShareDenyNone = 64;
  static constexpr int kShareDenyWrite = 32;  // others may read
  static constexpr int kShareDenyRead = 48;   // others may write
  static constexpr int kShareExclusive = 16;  // others may do nothing

  // Open results.
  static constexpr int kOpened = 0;
  static constexpr int kOpenFailed = 2;
  static constexpr int kNotFound = 10;

  // GetStatus.
  static constexpr int kStateClosed = 0;
  static constexpr int kStateOpen = 1;
  static constexpr int kStateNeverOpened = 2;

  // FUnlock results besides 0.
  static constexpr int kUnlockFailed = 1;
  static constexpr int kNotLocked = 23;

  FileHandle();
  // Closes the file. Pending buffered writes are written; an error in doing so is lost,
  // so callers that must know call Close first.
  virtual ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Every file object of any library is created and deleted through these.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // Opens an existing file for reading and writing, or for reading only when writing is
  // refused for any reason but a missing file. bufferSize 0: unbuffered. Returns kOpened,
  // kNotFound or kOpenFailed; unless noThrow, the last two raise under "Open".
  int Open(const char* name, int share, int bufferSize = 0, bool noThrow = false);
  // Writes pending buffered bytes, releases every lock and closes; safe to call again.
  void Close();
  int IsValid() const { return file_.is_open() ? 1 : 0; }
  int GetStatus() const { return state_; }
  // The system's share bits (1 others may read, 2 others may write).
  unsigned GetShareMode() const { return shareBits_; }
  // 1: record locks are taken in the system as well; 0: in this process only.
  int GetShareFlag() const { return shareFlag_; }
  int DisableShare();
  int FEof() const { return eof_; }
  bool IsReadOnly() const { return readOnly_; }
  const SString& FileName() const { return name_; }

  // Positional block I/O, unbuffered; the position is not changed.
  // Reads up to n bytes; fewer only at the end of the file.
  int FRead(void* dst, int n, const std::int64_t& position);
  // Writes all n bytes or raises "write failed". A write into bytes that another open
  // file has locked is refused, as Windows refuses it.
  void FWrite(const void* src, int n, const std::int64_t& position);
  // Writes as FWrite into bytes that no other holder can have locked, without asking the
  // system: a record file's slots appended under its header lock, behind every record that
  // another holder could have found and locked.
  void FWriteAppended(const void* src, int n, const std::int64_t& position);
  // Writes bytes back that a journal kept: no observer is told, and other holders' record
  // locks do not refuse it (the bytes are the file's own earlier state). Raises as FWrite.
  void FRestore(const void* src, int n, const std::int64_t& position);
  // The observer told before every positional write (null: none). It must outlive its use.
  void SetWriteObserver(FileWriteObserver* observer) { writeObserver_ = observer; }
  // Moves the system's file position; the buffer is not touched.
  void FSeek(const std::int64_t& position);
  // The position of the next buffered read or write.
  std::int64_t FilePos();
  // Pending writes included.
  std::int64_t FileSize();
  void Rewind();
  // Makes the file's length and data durable, as the record file needs after a
  // transaction that grew it. 4 when the handle is not open or holds any lock, 0 done.
  int Commit();
  // Makes written data durable now, also while this handle holds locks. 0 done, 4 failed.
  int SyncNow();
  // Starts writing the bytes [position, position + length) to the disk without waiting:
  // a long file written front to back overlaps its disk work with its writing, and the
  // sync at its end has less to wait for. A hint; nothing is raised.
  void StartWriteBack(std::int64_t position, std::int64_t length);
  // Extends the file to `size` bytes (zeros); a file already that long stays as it is.
  // Raises "write failed" under operation when the system refuses.
  void ExtendTo(std::int64_t size, int operation);

  // Buffered sequential I/O at the system's file position.
  // Returns the bytes delivered; raises "end of file" once the end flag is set.
  int FRead(void* dst, int n);
  int FWrite(const void* src, int n);  // 0

  // Lines.
  void SetDelimiter(const SString& delimiter);
  void SetCRLF();
  void SetLiteral(char literal);  // 0: none
  void SetAppendLine(int appendLine);
  // Reads one line into `line` and returns it; the end flag is set with the last line.
  // Without a delimiter the rest of the file is one line. Raises "invalid with unbuffered
  // file" without a buffer and "end of file" once the end flag is set.
  SString* Get(SString& line);
  // Get into a text the caller keeps: its capacity serves line after line, so a reader of
  // many lines allocates nothing per line.
  void Get(std::string& line);
  // Writes n bytes, then the delimiter when one is set.
  void Put(const char* text, int n);
  void Put(const char* text);
  void Put(const SString& text);

  // Whole files and blocks. A block is released with BUnload.
  // Opens `name` (sharing everything, unbuffered; kept open) and returns its whole content
  // with a zero behind it; *size (when given) receives the byte count.
  char* BLoad(const char* name, int* size);
  // Position 0: the block loaded last. Otherwise n bytes at the position (and a zero),
  // which become the block loaded last.
  char* BLoad(std::int64_t position, int n);
  // Replaces the file by the n bytes, opened exclusively; the file stays open.
  void BSave(const char* name, const void* data, int n);
  static void BUnload(char* block);

  // Record locks on the byte at `position`. FLock: 0 granted, 1 held by another owner (of
  // this handle, another handle or another process). FUnlock: 0 (also when another owner
  // holds the lock, which stays), 1 the system refused the unlock, 23 nothing locked
  // there; an owner that locked n times unlocks n times; a null owner removes the lock
  // whoever holds it.
  int FLock(std::int64_t position, const LockOwner* owner);
  int FUnlock(std::int64_t position, const LockOwner* owner);
  // FLock for readers: between processes and handles the system's lock is shared, so
  // readers hold it side by side and only a holder of FLock's lock refuses them. Within
  // the handle it is the same entry as FLock's (the owner's lock at the position).
  // REQUIRES: the owner asks for no FLock at the position while it holds this one.
  int FLockShared(std::int64_t position, const LockOwner* owner);
  // The same at the system's file position (how script file objects lock).
  int FLock(const LockOwner* owner);
  int FUnlock(const LockOwner* owner);
  // The holder's name of the lock at `position`; empty when none or no name.
  SString QueryLockOwner(std::int64_t position);
  // "<position>\r\n<owner name>\r\n" for each lock (of `owner` only, unless null), the
  // newest first.
  SString QueryFileLocks(const LockOwner* owner);
  // Release every lock of this handle, or of one owner.
  void UnlockHandle();
  void UnlockApplication(const LockOwner* owner);
  // UnlockHandle on every open handle of the process; errors of one handle are ignored.
  static void UnlockAllHandles();

  // The open-handle count and the recorded (not enforced) maximum.
  static int OpenHandleCount();
  static int MaxHandles();
  static void SetMaxHandles(int maximum);

  // Set-up and views for the file class that owns a handle (a record or index file).
  // How far this handle's own locks reach for its own writes. A lock at a multiple of
  // `unit` stands for the `unit` bytes it starts (a record file's slot: the engine locks a
  // record by its slot's first byte and never locks another byte of a slot), and with
  // wholeFileAtZero a lock at byte 0 stands for the whole file (an index file's directory
  // lock, which excludes every other writer). A write within the reach of a lock this
  // handle holds skips the test for other holders' locks: nobody else can hold a lock
  // there. unit 0 (the default): every write is tested.
  void SetLockReach(std::int64_t unit, bool wholeFileAtZero) {
    lockReachUnit_ = unit;
    lockReachWholeFile_ = wholeFileAtZero;
  }
  // Views the file's first `length` bytes (shared with every writer of the file, so
  // reading them needs no system call) when the file is at least that long now; false
  // when it is shorter or the view cannot be made. The caller must know the file never
  // shrinks below `length` while the view lives.
  bool ViewHead(std::int64_t length, platform::FileView* view);
  // Positional reads and writes of this handle (and its growth by ExtendTo) go through a
  // shared mapping of the file wherever it covers the bytes: memory copies instead of
  // system calls, seen by every other open of the file as at once as a write. For files
  // that are never shortened while open (record and index files); set before Open.
  // The mapping is made at the handle's kCopiesBeforeMapping-th positional read or write
  // (or its first growth): an open that reads a header and closes again costs no mapping,
  // whose removal (a flush of the processor's address cache) costs more than the reads.
  void UseMapping() { useMapping_ = true; }
  // From now on the positional reads and writes of a handle that UseMapping marked are
  // system calls again, and the pages its mapping holds leave the process (readers without
  // a lock still see its writes as busy). For a file read and written in no order beneath
  // a cache of its own that the file outgrew: through the mapping, every page it ever
  // touched would stay resident in the process, and a page handed back and touched again
  // costs a fault, dearer than a call.
  void CopyWithoutMapping() {
    mappedCopies_ = false;
    mapping_.Reset();
  }
  // Unmaps the file, as anything that shortens it must do first (a re-creation).
  void ForgetMapping() { mapping_.Reset(); }
  // Prepares a positional read of n bytes at position that is soon to come (a scan's next
  // records): asks the processor for the bytes in the mapping and for the page marks the
  // read checks. No system call; nothing where the mapping does not reach.
  void PrefetchAt(std::int64_t position, int n) const;
  // The bytes [position, position + n) as the file holds them, in place in the handle's
  // mapping: null where the mapping does not show them now (not made yet, not reaching
  // them, given up, or a page lost to the file cut short). No page marks are checked: for
  // bytes that no other writer can be inside, those the caller is about to overwrite under
  // its own locks. Valid until the handle's next access (a growth may move the mapping);
  // MappedBytesLost tells afterwards whether a page was lost meanwhile (it showed zeros).
  const unsigned char* MappedBytes(std::int64_t position, int n) const {
    return n >= 0 ? mapping_.BytesAt(position, static_cast<std::size_t>(n)) : nullptr;
  }
  bool MappedBytesLost() const { return mapping_.Lost(); }
  // Whether this handle's writes can be copies through its mapping now.
  bool MappingAllowed() const { return useMapping_ && platform::FileMapping::Allowed(); }

 protected:
  // Writes pending buffered bytes; the buffer is empty afterwards (in either mode).
  int Flush();
  // Writes pending bytes, then reads the next buffer full; returns the bytes now held.
  int Fill();

 private:
  struct LockEntry;
  // FLock and FLockShared: the system's lock taken shared or exclusive (a read-only
  // handle's always shared).
  int TakeLock(std::int64_t position, const LockOwner* owner, bool shared);


  // Open without raising; `failure` receives the system's refusal.
  int OpenFile(const char* name, int share, int bufferSize, platform::FileStatus* failure);
  // Raises QVTFileError with the handle's text. `failure` (optional) supplies the
  // system's error number and text.
  [[noreturn]] void Raise(int operation, int code,
                          const platform::FileStatus* failure = nullptr) const;
  // Raises `code` for a file that shrank behind this handle's mapping (the access found a
  // lost page).
  [[noreturn]] void RaiseCutShort(int operation, int code) const;
  // The prologue of every I/O and lock operation: moves the handle to the front of the
  // open-handle list, or raises "swap failed" under `operation` when no file is open.
  void Touch(int operation);

  // Whether this positional access goes through the mapping (see UseMapping); counts the
  // accesses that do not.
  bool CopiesThroughMapping();
  static constexpr int kCopiesBeforeMapping = 8;

  int ReadAt(void* dst, int n, std::int64_t position, int operation);
  // One copy of the bytes (ReadAt without the check against concurrent writes).
  int CopyAt(void* dst, int n, std::int64_t position, int operation);
  void WriteAt(const void* src, int n, std::int64_t position, int operation,
               bool testLocks = true);
  // The write itself, through the mapping or the file; raises "write failed".
  void PutAt(const void* src, int n, std::int64_t position, int operation);
  void FlushPending();  // Flush only when bytes wait to be written
  void SetEndFlagsWhenEmpty(int operation);
  // Scans one line (no continuation) into `line`.
  void ReadLine(std::string& line);
  // Fill for Get: skips the rest of a CR LF pair that the last buffer cut; returns the
  // bytes then waiting (0 at the end of the file).
  int FillForLine();
  // Open-handle list: enter after a successful open, leave on close.
  void Register();
  void Unregister();

  LockEntry* FindLock(std::int64_t position) const;
  // Releases one entry: system unlock when shared, then onto the spare list. 0 or 1.
  int ReleaseLock(LockEntry* entry);
  void FreeLockEntries();

  bool readOnly_ = false;
  DLink openLink_;  // place in the open-handle list
  // When this handle was last used, on the system's coarse clock: orders the open-handle
  // list when it is walked, so a use moves nothing in the list under its lock.
  std::atomic<std::uint64_t> lastUse_{0};
  SString name_;
  platform::File file_;
  int state_ = kStateNeverOpened;
  std::int64_t osPosition_ = 0;  // where the next sequential system read or write goes
  int eof_ = 0;
  int shortRead_ = 0;
  unsigned shareBits_ = 0;
  int shareFlag_ = 0;
  int lockCount_ = 0;
  DList locks_;       // LockEntry, newest first
  DList spareLocks_;  // LockEntry, recycled
  int osLockCount_ = 0;
  unsigned appendLine_ = 0;
  char literal_ = 0;
  SString delimiter_;
  bool hasDelimiter_ = false;
  std::bitset<256> delimiterChars_;
  bool crlfDelimiter_ = false;  // the delimiter is the pair CR LF (kept with delimiter_)
  std::bitset<256> stopChars_;  // where Get's scan stops: delimiter characters, '"', '\\'
  // The bytes where a stop may decide something (SetLineStops), looked for a word at a time.
  struct LineStops {
    static constexpr int kMaxBytes = 3;
    unsigned char bytes[kMaxBytes] = {};
    std::uint64_t patterns[kMaxBytes] = {};  // each byte repeated over a word
    int count = 0;
    bool words = true;  // false: more stop bytes than a word scan takes
    int below = 0;      // above every stop byte, all control characters; else 0
  } lineStops_;
  void SetLineStops();
  char* NextLineStop(char* p, char* end) const;
  int bufferSize_ = 0;
  char* buffer_ = nullptr;  // bufferSize_ + 1 bytes
  char* bufferPos_ = nullptr;
  int bufferMode_ = 0;   // 0 reading, 1 writing
  int bufferCount_ = 0;  // reading: bytes not yet consumed; writing: bytes not yet written
  bool bufferAtFileStart_ = false;  // the buffer was filled from position 0
  int pendingDelimiterRest_ = 0;    // index in the delimiter where the last buffer cut it
  char* loadedBlock_ = nullptr;     // the block BLoad handed out last (the caller's)
  const FileHandle* validTag_ = this;
  FileWriteObserver* writeObserver_ = nullptr;
  std::int64_t lockReachUnit_ = 0;
  bool lockReachWholeFile_ = false;
  bool useMapping_ = false;
  bool mappedCopies_ = true;  // with useMapping_: copies go through the mapping
  int unmappedCopies_ = 0;  // positional accesses since the open without the mapping
  platform::FileMapping mapping_;  // empty unless useMapping_; reset before every close

  bool WriteWithinOwnLock(std::int64_t position, int n) const;

  friend QVTDB_API bool IsValidFileHandle(const FileHandle* handle);
};

// True while handle points at a live FileHandle (its tag holds its own address). Safe for
// a pointer to a destroyed handle: nothing is read through it unless the process-wide set
// of live handles holds it.
QVTDB_API bool IsValidFileHandle(const FileHandle* handle);
