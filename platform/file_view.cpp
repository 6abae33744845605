// FileView over mmap(MAP_SHARED, PROT_READ). A shared mapping of a regular file is backed by
// the same page cache pages that read and write go through, so no msync or reread is ever
// needed to see another process's write.
#include "platform/file_view.h"

#include <sys/mman.h>

#include <cerrno>
#include <utility>

#include "platform/file_status_internal.h"

namespace platform {

FileView::FileView(FileView&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

FileView& FileView::operator=(FileView&& other) noexcept {
  if (this != &other) {
    Unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

FileView::~FileView() { Unmap(); }

void FileView::Unmap() {
  if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

FileStatus FileView::Map(const File& file, std::size_t length, FileView* view) {
  if (!file.is_open()) return ErrnoStatus(EBADF, "map", file.path());
  if (length == 0) return ErrnoStatus(EINVAL, "map", file.path());
  void* memory = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file.os_file_, 0);
  if (memory == MAP_FAILED) return ErrnoStatus(errno, "map", file.path());
  view->Unmap();
  view->data_ = static_cast<const unsigned char*>(memory);
  view->size_ = length;
  return FileStatus::Ok();
}

}  // namespace platform
