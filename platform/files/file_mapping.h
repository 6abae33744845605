// FileMapping: positional reads and writes of one open file as memory copies through a
// shared mapping of the whole file (a FileView), where the mapping covers the bytes. Linux
// keeps one page cache per file, so a copy into the mapping is a write that every other
// open, mapping and read of the file sees at once, in program order, and that survives the
// death of the process; File::Sync makes it durable as it does a write.
// Read and Write return false, having moved nothing, where the mapping cannot serve: the
// caller then uses the File's own calls, which stay right for every byte (the end of the
// file, a file system that cannot map, an installed test seam that does not allow it).
// Thread safety: used by the one thread that uses the File.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/export.h"
#include "platform/files/file.h"
#include "platform/files/file_view.h"

namespace platform {

class PLATFORM_API FileMapping {
 public:
  // Copies n bytes at offset into dst. An access the mapping does not cover asks the
  // file's size once and maps the file anew when it grew; false when still not covered.
  // A process that reads many places of a large file (look-ups at random, a scan in key
  // order) gets the mapping's pages in one call once its reads have cost about as much as
  // that call (see kPagesPerScatteredRead): an open that reads a few records maps no more
  // than the pages it touches.
  bool Read(File& file, std::int64_t offset, void* dst, std::size_t n);
  // Copies n bytes from src to offset: only into bytes that lie inside the file and have
  // disk blocks (a store into a hole ends the process when the disk is full), and only
  // when the file is open for writing.
  bool Write(File& file, std::int64_t offset, const void* src, std::size_t n);
  // Makes the file at least `size` bytes long with disk blocks for every byte below it,
  // without changing a byte it holds, and maps it: writes below `size` are then copies.
  // A file with many bytes of holes below its present end keeps them: only the new part
  // gets blocks, and writes stay calls.
  // Fails (and changes nothing this mapping shows) where the file system cannot allocate
  // blocks, on a full disk, for a file not open for writing, and where the installed calls
  // do not allow mappings (the caller then grows the file its own way).
  [[nodiscard]] FileStatus Grow(File& file, std::int64_t size);
  // Asks the processor for the mapped bytes [offset, offset + n), for a copy soon to come;
  // nothing where the mapping does not cover them. Reads nothing and never faults (a page
  // the file lost behind the mapping's back is not touched).
  void Prefetch(std::int64_t offset, std::size_t n) const;
  // The mapped bytes [offset, offset + n) to look at in place, or null where the mapping
  // does not cover them (nothing is mapped anew), lost a page to the file's shrinking, or
  // where Read would not serve (the installed calls allow no mapping). Valid until the
  // next Read, Write, Grow or Reset: a growth may move the mapping. A page the file loses
  // meanwhile shows zeros (Lost() says so); the caller checks afterwards.
  const unsigned char* BytesAt(std::int64_t offset, std::size_t n) const {
    if (offset < 0 || offset + static_cast<std::int64_t>(n) > mapped_size() || view_.Lost() ||
        !Allowed())
      return nullptr;
    return view_.data() + offset;
  }
  bool Lost() const { return view_.Lost(); }
  // The bytes [offset, offset + n) to write in place, as Write would copy into them: null
  // where Write would not serve them as a copy, without growing or mapping anything. Valid
  // until the next Read, Write, Grow or Reset. What the caller stores there is a write of
  // the file at once; Stored tells the mapping afterwards.
  unsigned char* WritableBytesAt(std::int64_t offset, std::size_t n);
  // After the caller stored bytes [offset, offset + n) that WritableBytesAt gave: false,
  // as Write's false, when a page of them was lost to the file's shrinking (the stores
  // are void, and the mapping is gone).
  bool Stored(std::int64_t offset, std::size_t n);
  // Unmaps. Before the file is closed, and before any code shrinks it.
  void Reset();
  // The file is `size` bytes long now, as its owner just learned: a mapping reaching
  // further is dropped (the file was cut behind this open's back, and touching the lost
  // pages would end the process), so the next access asks the file.
  void NoteSize(std::int64_t size) {
    if (size < mapped_size()) Reset();
  }
  // Whether the last Read or Write found the file cut short behind the mapping's back (by
  // another program): it returned false, what it copied is void, and the mapping is gone.
  bool cut_short() const { return cut_short_; }
  // Whether the installed file calls allow copies through mappings (false for a test's
  // seam that watches or fails reads and writes).
  static bool Allowed();

  // The bytes the mapping shows, and those of them writes may go to.
  std::int64_t mapped_size() const { return static_cast<std::int64_t>(view_.size()); }
  std::int64_t writable_size() const { return writable_; }

 private:
  // Whether [0, end) is mapped, and with for_write writable, after at most one size query.
  bool Cover(File& file, std::int64_t end, bool for_write);
  // After a copy: true (and the mapping dropped) when a page of it was lost to the file's
  // shrinking.
  bool DroppedWhenLost();
  // Maps the file's first `size` bytes (at least as many as mapped now).
  bool MapAnew(File& file, std::int64_t size);
  // Makes [0, end) writable where that fills few holes: takes the blocks the file has,
  // then allocates a step ahead. REQUIRES: end <= mapped_size().
  void AllocateUpTo(File& file, std::int64_t end);
  // Maps [from, to) (at most a step of it) writable ahead of the stores, where the kernel
  // can. REQUIRES: the bytes have disk blocks and lie inside the writable mapping.
  void Prefault(std::int64_t from, std::int64_t to);
  // After a read at offset that reached behind populated_to_: counts it when it lies on
  // another page than the last, and maps the pages from populated_to_ to the mapping's end
  // in one call once such reads are many enough.
  void NoteScatteredRead(std::int64_t offset);

  FileView view_;
  std::int64_t writable_ = 0;  // bytes [0, writable_) have disk blocks; <= view_.size()
  // A file size at which mapping or allocating failed: not tried again before the file is
  // longer (a file system that cannot is not asked at every access).
  std::int64_t map_refused_at_ = -1;
  std::int64_t allocate_refused_at_ = -1;
  bool cut_short_ = false;
  // The part of the last Grow not yet prefaulted: [fresh_from_, fresh_to_).
  std::int64_t fresh_from_ = 0;
  std::int64_t fresh_to_ = 0;
  // The run of stores that went forward through the file (each at or behind the one
  // before): where it began, where its last store ended, and the bytes it stored.
  std::int64_t run_start_ = 0;
  std::int64_t run_end_ = 0;
  std::int64_t run_bytes_ = 0;
  // Notes a store of n bytes at offset; once a forward run has stored enough, the pages it
  // left behind leave the process (the mapping stays; a later touch maps a page again).
  void NoteStore(std::int64_t offset, std::int64_t n);
  // Bytes [0, populated_to_) were mapped whole by one call and none of them has left the
  // process since; reads behind it since then, and whether the kernel refused the call.
  std::int64_t populated_to_ = 0;
  std::int64_t scattered_reads_ = 0;
  std::int64_t last_read_page_ = -1;
  bool populate_refused_ = false;
};

}  // namespace platform
