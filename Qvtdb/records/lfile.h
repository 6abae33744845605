// LFile, the engine's record file: fixed-size slots behind a banner and header, records
// of one fixed length or chained into variable-length records, a free list, and a header
// lock that is the file's transaction, so that processes on several stations can share
// the file. Callers open record files with UseFile and release them with LClose.
// Thread safety: one LFile is used by one thread at a time (its users serialise); the
// process-wide list of record files has its own lock. Byte layout: lfile_format.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/export.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/files/lock_owner.h"
#include "Qvtdb/records/lfile_format.h"
#include "Qvtdb/records/lfile_info.h"
#include "Qvtdb/records/slot_cache.h"
#include "platform/processes/semaphore.h"

namespace qvtdb {
template <typename File>
class SharedFileList;
class TableJournal;
}  // namespace qvtdb

class QVTDB_API LFile {
 public:
  // Cache modes of LOpen: no cache, every write goes to the file at once, or writes
  // wait in the cache until the buffer is evicted or flushed. In either cached mode a
  // caller may have single slots wait (WriteSlotLater, CachedSlotForChange).
  enum CacheMode { kNoCache = 0, kWriteThrough = 1, kWriteBack = 2 };

  LFile();
  virtual ~LFile();
  LFile(const LFile&) = delete;
  LFile& operator=(const LFile&) = delete;

  // Opens an existing record file unbuffered (FileHandle::Open raises its errors) and
  // reads its header; the record length decides the slot size. A header that cannot
  // describe a record file raises 34 "LD_OPEN" with 52 or 60.
  virtual void LOpen(const char* name, int share, int cacheBuffers, int cacheMode);
  // Creates (or empties) the file and writes slot 0, and the user block behind it when
  // one is given. The object is not ready for record access afterwards: creators delete
  // it and open the file with UseFile.
  virtual void LCreate(const char* name, int recordLength, const void* userBlock,
                       int userBlockLength);

  // The header transaction. The outermost TransOn takes the header lock (waiting as
  // Lock does) and reads the header; the outermost TransOff writes it when it changed and
  // releases the lock. Nested pairs do neither. The file grows in large steps (zeros
  // behind the header's end). Only with the durable-writes setting (qvtdb::DurableWrites)
  // does a transaction that changed the header or grew the file commit (sync) it.
  virtual void TransOn();
  virtual void TransOff();

  // The table server's gate around a file (a semaphore, count 0 until UseFile opens).
  virtual bool TBLServLock(int milliseconds);
  virtual void TBLServUnlock();

  // The header's end, read inside a transaction.
  virtual std::int64_t FileSize();
  virtual void FileInfo(LFileInfo& info);
  // Writes every cache buffer not yet written; keep 1 leaves the buffers valid, 0 frees them.
  virtual void Flush(int keep);
  // Writes the cache buffers not yet written and makes every cached slot be read again
  // from the file at its next use, as Flush(0) does, but at once whatever the cache's size.
  void InvalidateCache();
  // Gives up every slot: free list empty, end at the first data position (user block kept).
  virtual void ResetFile();

  // A slot for a new record: the free-list head, or the end, which then grows by a slot.
  // A head that is no free slot raises 22 "LD_GETFREE" with 57 (or 60 for a broken link).
  virtual void GetFree(std::int64_t* position);
  // Puts the slot at the head of the free list; 23 "LD_SETFREE" with 58 when position is
  // no data slot (slot 0 or the user block would be overwritten by the next GetFree).
  virtual void SetFree(std::int64_t position);

  // Whether position names a data slot: at or after the first, on a slot boundary and
  // before the end (read again from the file outside a transaction). A record link kept
  // elsewhere may name none (another table's link, or one from before a rebuild).
  bool IsDataSlot(std::int64_t position);

  // Fixed-length records: L bytes at offset 16 of the slot.
  virtual void Read(std::int64_t position, void* destination, const LockOwner* owner);
  virtual void Write(std::int64_t position, const void* source);

  // Variable-length records. ReadDyn: *length holds the capacity on entry and the bytes
  // delivered on return; 51 when the record (or a slot of it) is free, else 0.
  virtual int ReadDyn(std::int64_t position, void* destination, int* length,
                      const LockOwner* owner);
  virtual int WriteDyn(std::int64_t position, const void* source, int length,
                       const LockOwner* owner);
  // Frees the record's slots; 51 (and nothing changes) when its first slot is free.
  virtual int DeleteDyn(std::int64_t position, const LockOwner* owner);
  // Forgets the free list (its slots become unreachable); the end stays.
  virtual void ClearFreeRecs();

  // Locks a record (or, at position 0, the header and the whole file) for owner. A
  // refused lock is retried every 200 ms; after the eleventh refusal the record-lock wait
  // call-back of ld_init decides and its result is returned (without one, the wait goes
  // on); under the thread's LockWaitBound (lfile_lock.h) 1 once the bound has passed.
  // 0 when the lock is held.
  virtual int Lock(std::int64_t position, const LockOwner* owner);
  // Releases owner's lock at position 0 (header or whole-file lock).
  virtual int Unlock(const LockOwner* owner);

  virtual LFileCacheBuffer* FindCacheBuffer(std::int64_t position);
  // The slot at position as the file holds it, from a cache buffer that is current and
  // written; null when the cache cannot tell.
  const unsigned char* CachedSlot(std::int64_t position);
  // The next record behind *position (from the first data slot when it is 0): 0 with
  // *position on it, -1 at the end (the header's, or the physical end of the file, behind
  // which no slot holds a record), 5 when a slot cannot be read (*position on it).
  virtual int NextRecord(std::int64_t* position);

  // Reads the slot at position into the record buffer, through the cache.
  virtual void ReadSlot(std::int64_t position);
  // Prepares a read of the slot at position soon to come (see FileHandle::PrefetchAt):
  // nothing is read, checked or cached, and a position that names no slot does no harm.
  void PrefetchSlot(std::int64_t position) const {
    if (position >= slot_size_ && slot_size_ > 0 && position % slot_size_ == 0)
      handle_.PrefetchAt(position, slot_size_);
  }
  // The slot at position through the cache without copying it: the cached bytes (and
  // *buffer on their cache buffer), or, without cache, the record buffer (*buffer null).
  // Valid until the next slot operation of this file. Errors as ReadSlot.
  const unsigned char* SlotView(std::int64_t position, LFileCacheBuffer** buffer);
  // SlotView served from the cache alone: null (and *buffer null) when the cache holds no
  // current copy of the slot; nothing is read.
  const unsigned char* CachedSlotView(std::int64_t position, LFileCacheBuffer** buffer);
  // CachedSlotView through a link that the buffer `from` keeps (LFileCacheBuffer::links):
  // when link number `link` names a buffer that holds the slot at position as
  // CachedSlotView would serve it, its bytes without a look-up by position; else
  // CachedSlotView's answer, and the link is set to the buffer it found. from may be null.
  const unsigned char* LinkedSlotView(std::int64_t position, LFileCacheBuffer* from,
                                      std::size_t link, LFileCacheBuffer** buffer);
  // The slot at position for a change in place, when the cache holds a current copy: the
  // bytes of its cache buffer (and *buffer on it), which from then on waits for its write
  // (Flush, or the buffer's eviction), whatever the cache mode, so a slot changed many
  // times in a transaction is written once. Null (and *buffer null) when the cache holds
  // no current copy: the caller then writes the whole slot (WriteSlot). The caller changes
  // the bytes at once, before any other slot operation of this file.
  unsigned char* CachedSlotForChange(std::int64_t position, LFileCacheBuffer** buffer);
  // CachedSlotForChange for a slot that CachedSlotView just returned in `held`, without
  // looking it up again. REQUIRES: no other slot operation of this file since.
  unsigned char* ChangeViewedSlot(LFileCacheBuffer& held, std::int64_t position);
  // Gives up the changes in place and later writes that still wait for their write (after
  // their write failed): the buffers are freed, so the slots are read from the file again.
  void DiscardChangesInPlace();
  virtual void AllocBuffers(int recordLength, int cacheBuffers);
  // Takes the header lock for the own lock owner and reads the header; raises (with the
  // lock released) when it cannot be read or is damaged.
  virtual void ReadHeader();
  // Writes a changed header, then releases the header lock (also when the write fails).
  virtual void WriteHeader();
  virtual void SetRecordLength(int recordLength, int cacheBuffers);

  // The operating-system file under the records: its name, share flag, byte locks and the
  // positional I/O that the record file itself uses.
  FileHandle& Handle() { return handle_; }
  const FileHandle& Handle() const { return handle_; }
  const SString& GetName() const { return name_; }
  int GetLen() const { return record_length_; }
  int GetShareMode() const { return share_code_; }
  void SetNoFaults(int noFaults) { no_faults_ = noFaults; }
  void StatusChange() { ++status_counter_; }
  int GetStatusCounter() const { return status_counter_; }

  // The journal that takes this file's header lock and keeps the bytes its transactions
  // overwrite (table_journal.h); null: none. Set by the journal itself.
  void AttachJournal(qvtdb::TableJournal* journal);
  qvtdb::TableJournal* Journal() const { return journal_; }
  // Forgets what the file object keeps of the file's contents (cached slots), after the
  // file was changed behind it. REQUIRES: outside a transaction.
  virtual void ForgetCachedState();

  // The owner of the header lock; a table gives it its own display name.
  LockOwner& OwnLockOwner() { return own_owner_; }
  int SlotSize() const { return slot_size_; }
  int UseCount() const { return use_count_; }
  int TransactionDepth() const { return trans_depth_; }
  // The header as last read or changed (current only inside a transaction).
  const qvtdb::lfile_format::Header& HeaderCopy() const { return header_; }
  // The stored form of the file: the current one, or the previous generation's (LFile511).
  const qvtdb::lfile_format::Layout& Layout() const { return *layout_; }

 protected:
  // Slot head fields and record bytes in this file's layout.
  std::int32_t MarkerOf(const unsigned char* slot) const {
    return qvtdb::lfile_format::SlotMarker(*layout_, slot);
  }
  std::int64_t NextOf(const unsigned char* slot) const {
    return qvtdb::lfile_format::SlotNext(*layout_, slot);
  }
  void SetMarker(unsigned char* slot, std::int32_t marker) const {
    qvtdb::lfile_format::SetSlotMarker(*layout_, slot, marker);
  }
  void SetNext(unsigned char* slot, std::int64_t next) const {
    qvtdb::lfile_format::SetSlotNext(*layout_, slot, next);
  }
  int DataOffset() const { return layout_->slot_head_size; }

  // Writes the record buffer to the slot at position, through the cache.
  void WriteSlot(std::int64_t position);
  // WriteSlot into the cache alone, whatever the cache mode: the buffer waits for its
  // write (Flush, or its eviction), so a slot written many times in a transaction reaches
  // the file once. Without a buffer to spare (no cache, or a full one) it is WriteSlot.
  void WriteSlotLater(std::int64_t position);
  // Writes the record buffer's first n bytes over the start of the slot at position (a
  // change confined to them), and into a current cache buffer of the slot. False, and
  // nothing written, where only a whole slot can be written: a write-back cache, or a
  // cache buffer of the slot that may differ from the file.
  bool WriteSlotStart(std::int64_t position, int n);
  // Reads a slot for a change of the free list or of a record's chain: from the file,
  // not from a valid cache buffer (another process may have changed it), but from a
  // buffer not yet written, which is newer than the file.
  void ReadSlotForChange(std::int64_t position);
  // The slot bytes straight from the file into the record buffer; the part of a slot
  // behind the end of the physical file reads as zeros. Returns the bytes the file had.
  int ReadSlotFromFile(std::int64_t position);
  unsigned char* RecordBuffer() { return record_buffer_->data(); }
  // Raises `operation` with 58 for a position before the first data slot or off a slot.
  void CheckPosition(std::int64_t position, int operation) const;
  // Raises `operation` with 58, naming the position, for a slot behind the header's end
  // (refreshed from the file outside a transaction): a write there would lengthen the
  // file by whatever the position says. A write at the end itself lengthens it by a slot.
  void CheckNotBeyondEnd(std::int64_t position, int operation);
  // Whether a header's end fits the file: at most a growth step behind its physical end
  // (what a transaction that failed to grow the file leaves). An end far behind it is a
  // damaged header, whose first free slot would grow the file to that end.
  bool EndFitsFile(std::int64_t end);
  // Whether position lies at or behind the end; outside a transaction the end is
  // refreshed from the file first, since other processes may have appended slots.
  bool AtOrBeyondEnd(std::int64_t position);
  // Frees the continuation slots of a chain from position on, checking each link;
  // `seen` holds the slots already met in this operation.
  void FreeContinuations(std::int64_t position, int operation,
                         std::unordered_set<std::int64_t>& seen);

  // Runs body as one transaction level. When body raises, the level is given up and,
  // at the outermost level, the header is written and the header lock released before
  // the error passes on (else every station would wait for the lock for ever).
  template <typename Body>
  void InTransaction(Body&& body);
  void AbandonTransaction();
  // One refusal's interval of Lock: tries again until the lock is had (true) or the
  // interval is over (false).
  bool LockWithinInterval(std::int64_t position, const LockOwner* owner, bool shared);
  // Lock, or with `shared` the same wait for FLockShared's lock.
  int LockWaiting(std::int64_t position, const LockOwner* owner, bool shared);
  // Extends the physical file ahead of the header's end by a growth step when the end
  // passed it; true when the file was extended. REQUIRES: the header lock is held.
  bool GrowAheadOfEnd();
  // GetFree's growth for a slot just handed out at the end. REQUIRES: the header lock.
  void GrowBeforeAppend();

  // The header lock (byte 0), through the journal when one is attached. LockHeader returns
  // Lock's result; UnlockHeader false when the journal could not end its transaction.
  int LockHeader();
  // The header lock for a reader that changes nothing under it: shared between processes
  // and file objects (FLockShared) when no journal is attached, else LockHeader's.
  // Released by UnlockHeader.
  int LockHeaderForReading();
  bool UnlockHeader();

  // The cache buffer for a slot that is not cached: a new one while the capacity allows,
  // else the least recently used (written first when it waits for its write). It comes
  // back first in the list, free and out of the index. REQUIRES: a capacity above 0.
  std::list<LFileCacheBuffer>::iterator TakeCacheBuffer();
  // Bytes behind the header that ReadHeader reads with it in the same call (0: none), and
  // what it hands them to after every sound header it read (length 0 without them). A
  // derived file uses them to take what it reads next under the header lock from that one
  // read.
  virtual int HeaderReadTail() const { return 0; }
  virtual void TookHeaderReadTail(const unsigned char* /*tail*/, int /*length*/) {}
  // Whether a tail copied through the file's mapping looks as if the file had been cut off
  // inside it (the rest of a page behind the end reads as zeros there, where a read comes
  // back short): ReadHeader then asks the file's size and reads again.
  virtual bool TailLooksCut(const unsigned char* /*tail*/, int /*length*/) const { return false; }
  // Whether header_view_ shows the file's first `length` bytes, mapping them when it does
  // not yet (once per length that could not be viewed). The view is of the open file
  // itself, so it shows what a read under the header lock would return, without the call.
  bool HeadInView(std::int64_t length);
  void ForgetHeaderView();
  // A slot this object wrote at position: the file reaches at least to the slot's end,
  // so the growth check at TransOff needs no size query for it.
  void NoteSlotWritten(std::int64_t position) {
    if (position + slot_size_ > physical_end_) physical_end_ = position + slot_size_;
  }
  bool HasCache() const { return cache_mode_ != kNoCache && cache_.Capacity() > 0; }

  // Raise QVTFileError texts of the record file (see engine errors).
  [[noreturn]] void RaiseError(int operation, int code) const;
  [[noreturn]] void RaiseErrorAt(int operation, int code, std::int64_t position) const;
  [[noreturn]] void RaiseWrapped(const QVTFileError& caught, int operation, int code) const;

  FileHandle handle_;
  const qvtdb::lfile_format::Layout* layout_ = &qvtdb::lfile_format::kCurrentLayout;
  qvtdb::lfile_format::Header header_;
  int header_changed_ = 0;
  LockOwner own_owner_;
  SString name_;
  int record_length_ = 0;
  int slot_size_ = 0;
  std::atomic<int> use_count_{0};  // UseFile users; shared between threads in the server
  std::int64_t trans_start_end_ = 0;
  std::int64_t physical_end_ = 0;  // the file's length as last seen or made
  bool extended_ = false;  // the file was extended in this transaction
  // The header (and what ReadHeader reads behind it) in a shared view of the file; the
  // view lives from the first ReadHeader after LOpen or LCreate to the next of those.
  // Record files only ever grow, so the viewed head never lies behind the file's end.
  platform::FileView header_view_;
  std::int64_t header_view_refused_ = 0;  // the longest head that could not be viewed
  std::vector<unsigned char> header_read_;  // ReadHeader's buffer for header and tail

  int share_code_ = 0;
  int cache_mode_ = kNoCache;
  std::vector<unsigned char> own_buffer_;
  std::vector<unsigned char>* record_buffer_ = &own_buffer_;  // own or process-shared
  int no_faults_ = 0;
  int trans_depth_ = 0;
  // The slot cache: its buffers are made as they are first needed, up to the capacity
  // that AllocBuffers set.
  qvtdb::SlotCache cache_;
  std::uint64_t cache_epoch_ = 0;
  bool cache_unwritten_ = false;  // a buffer may wait for its write (write-back, changes in place)
  // The buffers changed in place (CachedSlotForChange) or written later (WriteSlotLater)
  // since the last Flush, with the position each held then: a write-through file writes
  // only these at Flush, not its whole cache. An entry whose buffer was written or taken
  // for another slot since is passed over.
  struct WaitingWrite {
    LFileCacheBuffer* buffer = nullptr;  // list nodes stay where they are until dropped
    std::int64_t position = 0;
  };
  std::vector<WaitingWrite> waiting_writes_;
  // Writes the buffer when it still waits for its write. REQUIRES: a cache buffer.
  void WriteWaitingBuffer(LFileCacheBuffer& buffer);
  // Enters a buffer that has just begun to wait for its write at position.
  void NoteWaitingWrite(LFileCacheBuffer& buffer, std::int64_t position);
  // Hands the slot's bytes in a current buffer, as the file holds them, to the journal
  // before they change in the cache, unless the file's mapping shows them: the journal then
  // takes them from there at the slot's write.
  void NoteEarlierBytes(const LFileCacheBuffer& buffer, std::int64_t position);
  int status_counter_ = 0;
  bool listed_ = false;  // on the process-wide list of record files
  platform::Semaphore trans_semaphore_{0, 10000};
  qvtdb::TableJournal* journal_ = nullptr;

  template <typename File>
  friend class qvtdb::SharedFileList;  // the use count
  friend void CountFiles(std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*);
};

template <typename Body>
void LFile::InTransaction(Body&& body) {
  TransOn();
  try {
    body();
  } catch (...) {
    AbandonTransaction();
    throw;
  }
  TransOff();
}

// LFile511, the previous generation's record file: the same record file in the older
// layout (64-byte slot units, a 26-byte header with 16- and 32-bit fields, a 6-byte slot
// head, 32-bit positions, no user block; lfile_format.h). Everything that does not depend
// on the layout (transactions, locks, the cache) is LFile's. LCreate ignores a user block.
class QVTDB_API LFile511 : public LFile {
 public:
  LFile511() { layout_ = &qvtdb::lfile_format::kPreviousLayout; }
};

// Opens a record file for one more user: in the table server's process a file that is
// already open is shared (34 "LD_OPEN" with 59 when its share code differs); otherwise a
// new LFile is opened, and its errors pass on. Bit 0 of flags opens the file as the
// previous generation's (LFile511); a shared file of the other generation is refused
// with 34 "LD_OPEN" 54.
QVTDB_API LFile* UseFile(const char* name, int share, int cacheBuffers, int cacheMode, int flags);
// Releases one use; the last one flushes the cache and deletes the file object.
QVTDB_API void LClose(LFile* file);
// Counts the listed record files, those whose file is open, and the bytes of record
// buffers and cache buffers.
QVTDB_API void CountFiles(std::int32_t* open, std::int32_t* files, std::int32_t* bufferBytes,
                          std::int32_t* cacheBytes);
