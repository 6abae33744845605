// An open file of the operating system: open with Windows share modes, positional reads
// and writes with 64-bit offsets, size, truncate, sync, and byte-range locks that belong
// to this open file (as Windows locks belong to one handle). A File is used by one thread
// at a time; different Files, in any process, exclude each other through their locks and
// share modes. Folder and whole-file functions are in platform/files/file_operations.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/files/file_status.h"

namespace platform {

// What other opens of the same file may do while this one is open (Windows share modes;
// the C run time calls them deny-none, deny-write, deny-read, deny-read-write).
enum class ShareMode {
  kDenyNone,       // others may read and write
  kDenyWrite,      // others may only read
  kDenyRead,       // others may only write; as every open here also reads: no other open
  kDenyReadWrite,  // exclusive: no other open at all
};

struct OpenOptions {
  bool write = false;      // open for reading and writing; otherwise for reading only
  bool create = false;     // create the file when it is missing
  bool exclusive = false;  // create a new file: kExists when the name is taken (also by a
                           // symbolic link, which is never followed)
  bool truncate = false;   // cut to 0 bytes once the share mode admitted the open; needs write
  ShareMode share = ShareMode::kDenyNone;
  bool plain_only = false;  // a file of data only: a device, fifo or socket is kAccessDenied
                            // (a fifo without a writer never blocks the open)
};

// Lock ranges must end at or below this offset; the bytes above it carry the share modes.
inline constexpr std::int64_t kLockableLimit = std::int64_t{1} << 62;

enum class LockKind { kExclusive, kShared };

class FileView;

class PLATFORM_API File {
 public:
  File() = default;
  ~File();  // closes; an error of that close is lost, so call Close() where it matters
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens `path` (a system path, see platform/files/native_path.h). Every open reads; with
  // options.write it also writes. Results besides ok: kNotFound, kExists (exclusive),
  // kAccessDenied (also for a folder), kShareRefused (another open's share mode or ours
  // conflicts), kLocksUnsupported (the file system cannot keep the share modes), kBadPath.
  // REQUIRES: not open.
  [[nodiscard]] FileStatus Open(std::string_view path, const OpenOptions& options);

  // Closes the file; its locks and share mode go with it. Safe when not open.
  [[nodiscard]] FileStatus Close();

  bool is_open() const { return os_file_ >= 0; }
  bool writable() const { return writable_; }
  ShareMode share() const { return share_; }
  const std::string& path() const { return path_; }                // as given to Open
  const std::string& native_path() const { return native_path_; }  // as opened
  // A number for the file itself (its device and inode), the same for every open of it
  // in any process; 0 when not open.
  std::uint64_t Id() const { return id_; }
  // The file's size as Open found it (another open may have changed it since): what an
  // opener would otherwise ask for at once.
  std::int64_t size_at_open() const { return size_at_open_; }

  // Whether the path this file was opened by still names it: false once the name was
  // deleted, renamed away or given to another file. A lock file's holder asks this after
  // taking its lock, since a deleter may have removed the name while the open was on its way.
  [[nodiscard]] FileStatus StillNamed(bool* named) const;

  // Reads up to n bytes at offset; *bytes_read is below n only at the end of the file.
  [[nodiscard]] FileStatus ReadAt(std::int64_t offset, void* dst, std::size_t n,
                                  std::size_t* bytes_read);
  // Writes all n bytes at offset, or fails.
  [[nodiscard]] FileStatus WriteAt(std::int64_t offset, const void* src, std::size_t n);
  [[nodiscard]] FileStatus Size(std::int64_t* size);
  [[nodiscard]] FileStatus Truncate(std::int64_t size);
  // Makes written data and the size durable (fsync).
  [[nodiscard]] FileStatus Sync();
  // Starts writing [offset, offset + length) to the disk and returns at once, so that a
  // long sequential write overlaps its disk work and the Sync at its end waits less. A
  // hint: the bytes are durable only after Sync.
  [[nodiscard]] FileStatus StartWriteBack(std::int64_t offset, std::int64_t length);
  // Makes the file at least `size` bytes long, with zeros, in one step that neither
  // shrinks it nor changes its bytes, whatever other opens write meanwhile.
  [[nodiscard]] FileStatus Reserve(std::int64_t size);
  // Gives the bytes [offset, offset + length) disk blocks now, so that a store through a
  // mapping cannot fail for want of space; the file grows to the range's end unless
  // keep_size. Changes no byte the file holds. kIoError (EOPNOTSUPP) where the file system
  // cannot allocate, kNoSpace on a full disk.
  [[nodiscard]] FileStatus AllocateBlocks(std::int64_t offset, std::int64_t length,
                                          bool keep_size);

  // The first offset at or behind `from` without a disk block (the file's size when the
  // bytes up to the end all have blocks). REQUIRES: from below the file's size.
  [[nodiscard]] FileStatus FirstHole(std::int64_t from, std::int64_t* hole);

  // Locks [offset, offset + length) for this open file without waiting: kLockRefused when
  // another open file (of this process or another) holds a lock in the way. Locks of this
  // open file never refuse each other; locking a range it holds replaces the kind. An
  // exclusive lock needs the file opened for writing (kAccessDenied otherwise).
  // Linux locks are advisory: they refuse other locks, not reads or writes, so a writer
  // that must respect them checks with TestBytes first.
  // REQUIRES: 0 <= offset, 0 < length, offset + length <= kLockableLimit.
  [[nodiscard]] FileStatus LockBytes(std::int64_t offset, std::int64_t length,
                                     LockKind kind = LockKind::kExclusive);
  [[nodiscard]] FileStatus UnlockBytes(std::int64_t offset, std::int64_t length);
  // ok when a lock of `kind` on the range could be had now, kLockRefused when another open
  // file holds one in the way. Takes nothing.
  [[nodiscard]] FileStatus TestBytes(std::int64_t offset, std::int64_t length,
                                     LockKind kind = LockKind::kExclusive);

 private:
  friend class FileView;
  FileStatus CheckOpen(std::string_view operation) const;
  FileStatus CheckRange(std::string_view operation, std::int64_t offset, std::int64_t length) const;
  FileStatus LockError(int sys_error, std::string_view operation) const;

  int os_file_ = -1;
  bool writable_ = false;
  ShareMode share_ = ShareMode::kDenyNone;
  std::string path_;
  std::string native_path_;
  std::uint64_t id_ = 0;
  std::int64_t size_at_open_ = 0;
};

// From now on (refuse) no File::Open of this process follows a symbolic link as the last
// component of its path: such an open fails as the system reports it (ELOOP).
// For a server whose clients may name files only inside one folder tree.
PLATFORM_API void RefuseSymbolicLinks(bool refuse);

}  // namespace platform
