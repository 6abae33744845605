// The seam under File: every open, close, read, write, size, truncate, sync and lock call
// of the platform layer's files, and the rename, delete and folder sync of a replacement
// (platform/files/replace_file.h) and of a confined write (platform/files/confined_folder.h)
// goes through the installed FileSystemCalls, so a test can
// replace one call with a failing or counting one (derive from the default and override).
// Reads and writes that a shared mapping of the file covers are memory copies that pass
// no call of the seam (platform/files/file_mapping.h); a seam allows them with MayMap, which only
// the POSIX calls do: a test's seam that fails or watches reads and writes sees every one.
// An open file is named by the layer's number for it (`os_file`); callers outside the
// platform layer never see one. Each call returns its result (>= 0) or the system's error
// number negated. Installing is thread-safe; the installed object must outlive its use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/export.h"

namespace platform {

enum class ByteLock { kShared, kExclusive, kUnlock };

class PLATFORM_API FileSystemCalls {
 public:
  virtual ~FileSystemCalls();

  // open(2) with `flags` and `mode` as it takes them; a folder is refused with -EISDIR.
  virtual int Open(const char* native_path, int flags, unsigned mode);
  virtual int Close(int os_file);
  // One read or write at `offset`; may move fewer bytes than asked (File loops).
  virtual std::int64_t ReadAt(int os_file, void* dst, std::size_t n, std::int64_t offset);
  virtual std::int64_t WriteAt(int os_file, const void* src, std::size_t n, std::int64_t offset);
  virtual std::int64_t Size(int os_file);
  virtual int Truncate(int os_file, std::int64_t size);
  virtual int Sync(int os_file);
  // Starts writing the dirty pages of [offset, offset + length) to the disk without
  // waiting for them (sync_file_range, SYNC_FILE_RANGE_WRITE): a later Sync then has less
  // left to wait for. Durability still comes only from Sync.
  virtual int StartWriteBack(int os_file, std::int64_t offset, std::int64_t length);
  // Makes the file at least `size` bytes long (zeros) without shrinking it or changing a
  // byte it holds, as one step (posix_fallocate).
  virtual int Allocate(int os_file, std::int64_t size);
  // Gives [offset, offset + length) disk blocks (fallocate(2), mode 0), so that a store
  // through a mapping cannot meet a full disk; the file grows to the range's end unless
  // keep_size. Never emulated by writing zeros: -EOPNOTSUPP where the file system cannot.
  virtual int AllocateBlocks(int os_file, std::int64_t offset, std::int64_t length,
                             bool keep_size);
  // The first offset at or behind `from` that lies in a hole (a range without disk
  // blocks; the end of the file counts as one), as lseek(SEEK_HOLE) gives it.
  virtual std::int64_t FirstHole(int os_file, std::int64_t from);
  // Whether reads and writes may bypass these calls through a mapping of the file.
  virtual bool MayMap() const;
  // openat(2): `name` (one component) in the open folder `folder` (a descriptor of the
  // folder's own, not a layer's file number), with `flags` and `mode` as it takes them.
  virtual int OpenAt(int folder, const char* name, int flags, unsigned mode);
  // rename(2): puts `from` in the place of `to` in one step, replacing a file there.
  virtual int Rename(const char* native_from, const char* native_to);
  // renameat(2) within one open folder.
  virtual int RenameAt(int folder, const char* from, const char* to);
  // unlinkat(2) of a file in one open folder.
  virtual int UnlinkAt(int folder, const char* name);
  // unlink(2).
  virtual int Unlink(const char* native_path);
  // Makes the folder's entries durable (fsync of the folder): a rename into it survives
  // a power cut only after this.
  virtual int SyncFolder(const char* native_folder);
  // Open-file-description lock on [offset, offset + length); never waits: a held range
  // gives -EAGAIN (or -EACCES).
  virtual int SetLock(int os_file, ByteLock lock, std::int64_t offset, std::int64_t length);
  // 0 when `lock` could be had now, 1 when another open file holds a lock in its way.
  // The asking open file's own locks never count.
  virtual int TestLock(int os_file, ByteLock lock, std::int64_t offset, std::int64_t length);
};

// The calls in use: the POSIX ones unless a test installed others.
PLATFORM_API FileSystemCalls& CurrentFileSystemCalls();

// Installs `calls` (nullptr: the POSIX ones again) and returns the previous ones.
PLATFORM_API FileSystemCalls* InstallFileSystemCalls(FileSystemCalls* calls);

// Installs calls for the life of a scope (a test's), then puts the previous ones back.
class ScopedFileSystemCalls {
 public:
  explicit ScopedFileSystemCalls(FileSystemCalls* calls)
      : previous_(InstallFileSystemCalls(calls)) {}
  ~ScopedFileSystemCalls() { InstallFileSystemCalls(previous_); }
  ScopedFileSystemCalls(const ScopedFileSystemCalls&) = delete;
  ScopedFileSystemCalls& operator=(const ScopedFileSystemCalls&) = delete;

 private:
  FileSystemCalls* previous_;
};

}  // namespace platform
