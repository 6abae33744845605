// IsamFile, the index file: a record file whose records are the key-path directory and
// the B-tree pages of its key paths (KeyPath, keypath.h). It adds the directory and the
// directory lock, which is the lock of record 0 and excludes other processes and stations
// for the length of a key-path operation. Index files are opened with UseIsamFile and
// released with ReleaseIsamFile. Byte layout: isam_format.h.
// Thread safety: one IsamFile is used by one thread at a time (its tables serialise); the
// process-wide list of index files and the list of key paths have their own locks.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "Qvtdb/export.h"
#include "Qvtdb/index/isam_directory.h"
#include "Qvtdb/records/lfile.h"

class KeyPath;

// The key paths working on an index file, which lose it when it goes.
class QVTDB_API AttachedKeyPaths {
 public:
  void Attach(KeyPath* path);
  void Detach(KeyPath* path);
  // Every path reports 104 ("ISAM - Request ohne File") from now on.
  void LoseFile();

 private:
  std::mutex mutex_;
  std::vector<KeyPath*> paths_;  // guarded by mutex_
};

// A shared view of an index file up to its directory's change counter: every process's
// write shows in it at once, so a directory lock that finds the index unchanged makes no
// read. Index files never shrink, and a file too short for it gets no view.
class QVTDB_API DirectoryCounterView {
 public:
  // The directory record's slot at `position` in the view, made at the first call (when
  // the file holds the record for sure: under the directory lock) with the file's first
  // `end` bytes; null where the file cannot be viewed.
  const unsigned char* Slot(FileHandle& handle, std::int64_t end, std::int64_t position);
  // The slot as the view shows it, when one was made.
  const unsigned char* SlotIfMade(std::int64_t position) const;
  // Drops the view (before the object opens or creates a file).
  void Forget();

 private:
  platform::FileView view_;
  bool tried_ = false;
};

class QVTDB_API IsamFile : public LFile {
 public:
  IsamFile();
  // Leaves the process-wide list; key paths still attached lose their file and report
  // 104 ("ISAM - Request ohne File") when used. Nothing is written: ReleaseIsamFile
  // flushes first.
  ~IsamFile() override;

  // Creates (or empties) the index file `name` with pages of `pageSize` bytes: the record
  // file, its directory record and an empty directory. A failure raises the record file's
  // error wrapped with IS_CREATE 111. Afterwards the object counts one use; creators
  // release it with ReleaseIsamFile and open the file with UseIsamFile.
  virtual void IsCreate(const char* name, int pageSize);
  // Opens an existing index file and loads its directory: 0. When the file cannot be
  // opened, QVTLFileError IS_OPEN 112 (extra value 1) is raised; 1 when it opened but its
  // header describes no directory of page size (a plain record file, a damaged header).
  virtual int IsOpen(const char* name, int share, int cacheBuffers, int openMode);

  // The directory lock, nested: the outermost IsamLock locks record 0 (waiting as Lock
  // does) and reads the directory's change counter; when another process or another file
  // object changed the index since this object last looked, it reads the directory again
  // and empties the page cache, so no page is used stale. (A directory without head, the
  // previous generation's, is read whole each time: its counter is the sum of its
  // entries'.) The outermost IsamUnlock of the same owner writes a changed directory,
  // writes cached pages to the file and unlocks. An IsamUnlock by another owner or
  // without a lock does nothing.
  virtual void IsamLock(const LockOwner* owner);
  virtual void IsamUnlock(const LockOwner* owner);
  // IsamLock for a search or step, which changes no page: the outermost one holds the
  // lock shared with other readers (of other processes and file objects) where it can
  // (LFile::LockHeaderForReading), so readers that must read pages do not wait for each
  // other. REQUIRES: no change of the index until the matching IsamUnlock.
  void IsamLockForReading(const LockOwner* owner);
  // Also forgets the directory state the page cache was checked against.
  void ForgetCachedState() override;
  // Stores the key-path count in the header. REQUIRES: inside a transaction.
  virtual void SetPathCount(int count);

  // The directory entry (1..n) of the path `name`, compared case-sensitively over at most
  // 16 characters (the last of several that match), or 0. Runs in a transaction and the
  // directory lock.
  int FindPath(const char* name, const LockOwner* owner);
  // Registers a path of fixed key length keyLength (0: variable) named by the first 16
  // characters of `name`; returns its entry. Raises QVTLFileError IS_PATH 105 when the name
  // exists, IS_PATH 106 when the directory is full, IS_PATH 52 for a key length outside
  // 0..128 or one that the page size cannot hold (isam_format::MinPageSize).
  int AddPath(int keyLength, const char* name, const LockOwner* owner);
  // FindPath, and AddPath when the path is not there, in one transaction: two processes
  // that open a new path at the same time both get the one entry.
  int FindOrAddPath(int keyLength, const char* name, const LockOwner* owner);

  // The directory as last read (current while the directory lock is held).
  // REQUIRES: 1 <= index <= the path count when the entry was found or added.
  unsigned char* DirectoryEntryBytes(int index) { return directory_.Entry(index); }
  int DirectorySize() const { return directory_.Size(); }
  std::int64_t DirectoryPosition() const { return directory_position_; }
  // Raises the directory change counter, so the directory is written at the outermost
  // IsamUnlock. REQUIRES: the directory lock is held.
  void DirectoryChanged();
  bool DirectoryLocked() const { return lock_count_ > 0; }

  // Pages. ReadPage copies the page at position (through the cache) and raises IS_READ 110
  // when the record is free or the read fails, IS_READ 58 for a position that is no page.
  void ReadPage(std::int64_t position, unsigned char* page, const LockOwner* owner);
  // The page at position through the cache without copying it: its bytes (valid until the
  // next slot operation of this file) and the cache buffer that holds them (null without
  // cache; the bytes are then the record buffer's). Errors as ReadPage.
  struct PageView {
    const unsigned char* bytes = nullptr;
    LFileCacheBuffer* buffer = nullptr;
  };
  PageView ViewPage(std::int64_t position);

  // Reads without the directory lock. True when this object's directory copy and page
  // cache are known to be those of the index as every process sees it now, told without a
  // system call: no directory lock or transaction of this object running, no unfinished
  // change in the table's journal (the next locker rolls it back first), and the
  // directory counter in the shared view still the one they were read or written at.
  // A writer raises that counter only when its change is complete, so pages read from
  // this cache form the index as it was at some moment, even while a change runs.
  bool CacheCurrentWithoutLock();
  // ViewPage from the cache alone: bytes null when the cache holds no current copy.
  PageView CachedPage(std::int64_t position) { return LinkedPage(position, nullptr, 0); }
  // CachedPage for a child of the cached page in `parent` (its link number `link`, see
  // LFile::LinkedSlotView): a descent that went this way before finds the child's buffer
  // without a look-up by position.
  PageView LinkedPage(std::int64_t position, LFileCacheBuffer* parent, std::size_t link);
  // The page at position for a change in place (LFile::CachedSlotForChange): its bytes in
  // the cache, written to the file at the outermost IsamUnlock (or when evicted). Null
  // when the cache holds no current copy of the page: the caller then writes the page
  // (WritePage). REQUIRES: the directory lock is held.
  unsigned char* PageForChange(std::int64_t position, LFileCacheBuffer** buffer);
  // Writes a page image of page size bytes as a record of its own (marker = page size,
  // next and the slot's tail zero). Under the directory lock the page waits in the cache
  // (LFile::WriteSlotLater) and is written at the outermost IsamUnlock.
  void WritePage(std::int64_t position, const unsigned char* page);
  std::int64_t NewPage();
  void FreePage(std::int64_t position);

  // The positions on the free list, read from the file in a transaction (for checks).
  std::vector<std::int64_t> FreeListPositions();

  [[noreturn]] void RaiseIsamError(int operation, int code, std::int32_t openFailed = 0) const;

  // The stored form of the directory and the pages: the current one, or the previous
  // generation's (IsamFile511).
  const qvtdb::isam_format::IndexLayout& IndexFormat() const { return directory_.Layout(); }

 protected:
  IsamDirectory directory_;

  // Takes directory size, position and path count from the header, makes the zeroed
  // directory buffer and enters the file into the process-wide list. False when the
  // header describes no directory.
  bool LoadDirectory();
  // Reads the directory record into the directory buffer, bypassing the cache.
  void ReadDirectory();
  void WriteDirectory();
  // The directory record up to the end of DirectoryBytesInUse, where a change of the
  // directory lies: its head, the entries and the counter (the rest of the slot is the
  // file's already).
  void WriteDirectoryInUse();
  // Tells the table journal (when one is attached) that the directory may be rewritten:
  // `slot` is its slot as just read, or null when the journal is to read it if needed.
  void NoteDirectoryForJournal(const unsigned char* slot);
  // The directory record's start, up to the end of the bytes in use, in the shared view
  // of the file's head, for the journal's note of a directory that was not read; null
  // without a journal or where the view cannot show it (the journal then reads it when
  // needed). REQUIRES: the directory lock.
  const unsigned char* DirectoryInView();
  // A transaction of the index file (a table's write, a directory change) takes the
  // directory lock next, under the header lock it holds: when the directory lies right
  // behind slot 0, its marker and change counter are read with the header.
  int HeaderReadTail() const override;
  void TookHeaderReadTail(const unsigned char* tail, int length) override;
  // A tail without the directory record's marker or with a change counter of 0 (which a
  // file has only until its first change).
  bool TailLooksCut(const unsigned char* tail, int length) const override;
  // Index files cache pages for today's memory: at least the buffers asked for, and, when
  // any are asked for at all, more while the page caches of all index files of the
  // process together stay within IsamCacheBytes().
  void AllocBuffers(int recordLength, int cacheBuffers) override;

 private:
  // IsamLock, with the header lock for reading or not.
  void LockDirectory(const LockOwner* owner, bool reading);
  // The record buffer as a page slot holding n bytes (at most the record length).
  void FillSlot(const unsigned char* bytes, int n);
  friend class KeyPath;

  // Runs body inside a transaction and the directory lock, releasing both on an error.
  template <typename Body>
  void InDirectory(const LockOwner* owner, Body&& body);
  // The directory's change counter as the file holds it, read with the directory
  // record's marker only (IS_ISAMLOCK 109 when the record is gone). REQUIRES: a directory
  // with head and the directory lock. Looked at through directory_view_ once that is
  // made; read from the file where it cannot be.
  std::int32_t ReadDirectoryCounter();

  AttachedKeyPaths paths_;
  std::int64_t directory_position_ = 0;
  std::int32_t directory_counter_ = 0;         // as last read or changed
  std::int32_t counter_at_lock_ = 0;           // as read by the outermost IsamLock
  std::optional<std::int32_t> known_counter_;  // the state this object's cache matches
  // The directory counter read with the header by the outermost TransOn, for the first
  // IsamLock inside that transaction.
  std::optional<std::int32_t> header_read_counter_;
  int lock_count_ = 0;
  const LockOwner* lock_owner_ = nullptr;
  bool listed_ = false;  // on the process-wide list of index files
  DirectoryCounterView directory_view_;
};

// The page caches of the process's index files together: up to this many bytes of pages,
// filled as pages are read. An index larger than that (random keys inserted into a large
// table) is read and written in part through the file cache, a system call for every
// page that misses; the bound keeps a long transaction's memory from growing with its
// table or with the number of tables open. Unless set, a sixteenth of the machine's
// memory, at least 32 MiB and at most 512 MiB: on today's machines the indexes of tables
// of a few million records stay in memory.
QVTDB_API std::int64_t IsamCacheBytes();
// Sets the bound for every index file from now on (a file whose cache holds more keeps
// what it has, and makes no more buffers beyond those asked for); returns the previous
// bound. At least one page is always allowed.
QVTDB_API std::int64_t SetIsamCacheBytes(std::int64_t bytes);

// IsamFile511, the previous generation's index file: the same index over the older record
// file, with 506-byte pages and directory, 14-byte directory entries that are found by
// the path number after the first point of a key path's name ("AB.3" is path 3), and the
// narrower page and entry heads of isam_format.h. IsCreate takes 506 whatever size it is
// given; paths are added in their number's order, at most 35.
class QVTDB_API IsamFile511 : public IsamFile {
 public:
  IsamFile511();
  void IsCreate(const char* name, int pageSize) override;
};

// Opens an index file for one more user. In the table server's process an index file of
// the same name (letter case ignored) that is already open is shared (its share code must
// be the same, else 34 "LD_OPEN" 59); otherwise a new one is opened with IsOpen. Null when
// IsOpen reports that the file is no index file. Bit 0 of flags opens it as the previous
// generation's (IsamFile511).
QVTDB_API IsamFile* UseIsamFile(const char* name, int share, int cacheBuffers, int openMode,
                                int flags);
// Releases one use; the last one writes cached pages and deletes the object.
QVTDB_API void ReleaseIsamFile(IsamFile* file);
// The number of cache buffers for index files opened later; returns the previous number.
QVTDB_API int SetIsamBuffers(int count);
QVTDB_API int IsamBuffers();
