// FileMapping over a writable FileView of the whole file.
//
// Why it is safe to touch the mapped bytes:
// - The mapping never reaches behind the file's end as last seen, and the files mapped
//   here are never shortened while they are open (a shrinking path unmaps first): a page
//   wholly behind the end would end the process (SIGBUS).
// - A store into a hole (a range made by ftruncate, with no disk block) allocates the
//   block at the store; on a full disk that ends the process. Writes therefore go only
//   into [0, writable_), bytes given blocks by fallocate(2) (a range that has blocks
//   already costs the call nothing). A file system without fallocate keeps writes on the
//   calls.
// - A remap happens only on an access the mapping does not cover: one size query, then
//   mremap (which keeps the pages already present, so they cost no fault again) and, for a
//   write, one fallocate of the new part. A file that grows in large steps remaps once
//   per step.
// Durability: fsync of the file writes back the pages dirtied through any mapping of it
// (the kernel tracks them as it tracks written pages), so File::Sync needs no msync.
#include "platform/file_mapping.h"

#include <cstring>

#include "platform/file_system_calls.h"

namespace platform {

bool FileMapping::Allowed() { return CurrentFileSystemCalls().MayMap(); }

bool FileMapping::Read(File& file, std::int64_t offset, void* dst, std::size_t n) {
  if (offset < 0 || !Allowed()) return false;
  const std::int64_t end = offset + static_cast<std::int64_t>(n);
  if (!Cover(file, end, false)) return false;
  std::memcpy(dst, view_.data() + offset, n);
  return true;
}

bool FileMapping::Write(File& file, std::int64_t offset, const void* src, std::size_t n) {
  if (offset < 0 || !file.writable() || !Allowed()) return false;
  const std::int64_t end = offset + static_cast<std::int64_t>(n);
  if (!Cover(file, end, true)) return false;
  std::memcpy(view_.writable_data() + offset, src, n);
  return true;
}

FileStatus FileMapping::Grow(File& file, std::int64_t size) {
  if (!Allowed())
    return FileStatus(FileCode::kInvalidArgument, 0, "the installed file calls allow no mapping");
  if (size <= writable_) return FileStatus::Ok();
  FileStatus status = file.AllocateBlocks(writable_, size - writable_, false);
  if (!status.ok()) return status;
  // The file reaches to `size` now, with blocks below it.
  if (size > mapped_size() && !MapAnew(file, size)) return FileStatus::Ok();
  writable_ = size;
  return FileStatus::Ok();
}

void FileMapping::Reset() {
  view_ = FileView();
  writable_ = 0;
  map_refused_at_ = -1;
  allocate_refused_at_ = -1;
}

bool FileMapping::Cover(File& file, std::int64_t end, bool for_write) {
  if (end <= (for_write ? writable_ : mapped_size())) return true;
  if (for_write && end <= mapped_size()) {
    // Mapped, but not yet known to have blocks: no size query is needed for that.
    if (mapped_size() > allocate_refused_at_) AllocateUpTo(file, mapped_size());
    return end <= writable_;
  }
  std::int64_t size = 0;
  if (!file.Size(&size).ok()) return false;
  NoteSize(size);
  if (size < end) return false;
  if (size > mapped_size() && size > map_refused_at_ && !MapAnew(file, size)) {
    map_refused_at_ = size;
    return false;
  }
  if (for_write && end > writable_ && size > allocate_refused_at_) AllocateUpTo(file, size);
  return end <= (for_write ? writable_ : mapped_size());
}

bool FileMapping::MapAnew(File& file, std::int64_t size) {
  if (view_.mapped() && view_.writable() == file.writable())
    return view_.Extend(file, static_cast<std::size_t>(size)).ok();
  FileView view;
  const auto length = static_cast<std::size_t>(size);
  const FileStatus status = file.writable() ? FileView::MapForWriting(file, length, &view)
                                            : FileView::Map(file, length, &view);
  if (!status.ok()) return false;
  view_ = std::move(view);
  return true;
}

void FileMapping::AllocateUpTo(File& file, std::int64_t size) {
  if (size > mapped_size()) return;
  if (file.AllocateBlocks(writable_, size - writable_, true).ok())
    writable_ = size;
  else
    allocate_refused_at_ = size;
}

}  // namespace platform
