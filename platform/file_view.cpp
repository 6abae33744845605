// FileView over mmap(MAP_SHARED, PROT_READ or PROT_READ|PROT_WRITE). A shared mapping of a regular file is backed by
// the same page cache pages that read and write go through, so no msync or reread is ever
// needed to see another process's write.
#include "platform/file_view.h"

#include <sys/mman.h>

#include <cerrno>
#include <utility>

#include "platform/file_status_internal.h"

namespace platform {

FileView::FileView(FileView&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      writable_(std::exchange(other.writable_, false)) {}

FileView& FileView::operator=(FileView&& other) noexcept {
  if (this != &other) {
    Unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    writable_ = std::exchange(other.writable_, false);
  }
  return *this;
}

FileView::~FileView() { Unmap(); }

void FileView::Unmap() {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
  writable_ = false;
}

FileStatus FileView::Extend(const File& file, std::size_t length) {
  if (data_ == nullptr) return MapWith(file, length, writable_, this);
  if (length <= size_) return ErrnoStatus(EINVAL, "map", file.path());
  void* memory = ::mremap(data_, size_, length, MREMAP_MAYMOVE);
  if (memory == MAP_FAILED) return ErrnoStatus(errno, "map", file.path());
  data_ = static_cast<unsigned char*>(memory);
  size_ = length;
  return FileStatus::Ok();
}

FileStatus FileView::Map(const File& file, std::size_t length, FileView* view) {
  return MapWith(file, length, false, view);
}

FileStatus FileView::MapForWriting(const File& file, std::size_t length, FileView* view) {
  return MapWith(file, length, true, view);
}

FileStatus FileView::MapWith(const File& file, std::size_t length, bool writable,
                             FileView* view) {
  if (!file.is_open()) return ErrnoStatus(EBADF, "map", file.path());
  if (length == 0) return ErrnoStatus(EINVAL, "map", file.path());
  if (writable && !file.writable()) return ErrnoStatus(EACCES, "map", file.path());
  const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
  void* memory = ::mmap(nullptr, length, protection, MAP_SHARED, file.os_file_, 0);
  if (memory == MAP_FAILED) return ErrnoStatus(errno, "map", file.path());
  view->Unmap();
  view->data_ = static_cast<unsigned char*>(memory);
  view->size_ = length;
  view->writable_ = writable;
  return FileStatus::Ok();
}

}  // namespace platform
