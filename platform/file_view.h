// FileView: a read-only view of the first bytes of an open file, shared with every open of
// the file in any process. Linux keeps one page cache per file, so a write by any process
// shows in the view at once, and looking at it needs no system call.
// The file must stay at least as long as the view (File::Reserve first): reading a page
// of the view that lies wholly behind the file's end ends the process (SIGBUS). Shrinking
// a viewed file is therefore never done by the code that views it.
#pragma once

#include <cstddef>

#include "platform/export.h"
#include "platform/file.h"
#include "platform/file_status.h"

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

  bool mapped() const { return data_ != nullptr; }
  // REQUIRES: mapped().
  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void Unmap();

  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
