// FileView: a view of the first bytes of an open file, shared with every open of the file
// in any process. Linux keeps one page cache per file, so a write by any process shows in
// the view at once, and looking at it needs no system call. A writable view (MapForWriting)
// is the other way round as well: a store into it is a write of the file, which every
// other process reads at once and which the kernel writes back (File::Sync covers it).
// The file should stay at least as long as the view (File::Reserve first). Where another
// program cuts it short all the same, a page of the view wholly behind the new end reads
// as zeros from then on (and stores to it are lost) instead of ending the process with
// SIGBUS, and Lost() says so: the owner then drops the view and reports the file.
// Shrinking a viewed file is never done by the code that views it. A store into a page of
// a writable view that has no disk block yet (a hole) ends the process as well when the
// disk is full: such views only take stores into bytes allocated first (File::Allocate).
#pragma once

#include <cstddef>

#include "platform/export.h"
#include "platform/files/file.h"
#include "platform/files/file_status.h"

namespace platform {

class PLATFORM_API FileView {
 public:
  FileView() = default;
  FileView(FileView&& other) noexcept;
  FileView& operator=(FileView&& other) noexcept;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  ~FileView();

  // Views the first `length` bytes of `file` (open; length above 0). The view stays valid
  // after the File is closed or moved.
  [[nodiscard]] static FileStatus Map(const File& file, std::size_t length, FileView* view);
  // The same, for reading and writing. REQUIRES: file.writable().
  [[nodiscard]] static FileStatus MapForWriting(const File& file, std::size_t length,
                                                FileView* view);

  // Lengthens the view to `length` bytes (above its size; the file must be that long),
  // keeping what the old view had made present, so that the pages already touched need
  // no fault again. Within the addresses reserved behind the view it stays where it is;
  // beyond them it moves.
  [[nodiscard]] FileStatus Extend(const File& file, std::size_t length);

  bool mapped() const { return data_ != nullptr; }
  bool writable() const { return writable_; }
  // REQUIRES: mapped().
  const unsigned char* data() const { return data_; }
  // REQUIRES: writable().
  unsigned char* writable_data() const { return data_; }
  std::size_t size() const { return size_; }
  // Whether a page of the view was lost to the file's shrinking (it shows zeros since).
  bool Lost() const;

 private:
  void Unmap();
  static FileStatus MapWith(const File& file, std::size_t length, bool writable, FileView* view);

  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  // The addresses from data_ that the view owns: the mapped pages, then a reservation
  // (PROT_NONE, no memory) into which Extend maps the file's growth; 0 without one.
  std::size_t reserved_ = 0;
  bool writable_ = false;
  int range_ = -1;  // the view's entry in the SIGBUS handler's table, or -1
};

}  // namespace platform
