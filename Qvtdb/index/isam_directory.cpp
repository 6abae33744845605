#include "Qvtdb/index/isam_directory.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "Qvtdb/engine_messages.h"
#include "Qvtdb/index/isam_format.h"

namespace ifmt = qvtdb::isam_format;

namespace {

// Case-sensitive comparison of a stored name field with the wanted name cut to its 16
// characters: a name of 16 characters has no terminating zero in its field.
bool NameMatches(const unsigned char* entry, const char* name) {
  return std::strncmp(reinterpret_cast<const char*>(entry + ifmt::kDirName), name,
                      ifmt::kDirNameSize) == 0;
}

// The path number of a previous-generation path name: the number after its first point,
// when that is 1..most; else 0 (no such path).
int PathNumberIn(const char* name, int most) {
  const char* point = name != nullptr ? std::strchr(name, '.') : nullptr;
  if (point == nullptr) return 0;
  long long number = 0;
  const char* digit = point + 1;
  if (*digit < '0' || *digit > '9') return 0;
  for (; *digit >= '0' && *digit <= '9'; ++digit) {
    number = number * 10 + (*digit - '0');
    if (number > most) return 0;
  }
  return number >= 1 ? static_cast<int>(number) : 0;
}

}  // namespace

void IsamDirectory::Reset(int size, int path_count) {
  size_ = size;
  path_count_ = path_count;
  bytes_.assign(static_cast<std::size_t>(size), 0);
}

unsigned char* IsamDirectory::Entry(int index) {
  // The current directory's entry 0 is its head; the previous generation's has none.
  const int slot = layout_->named_paths ? index : index - 1;
  return bytes_.data() + static_cast<std::size_t>(slot) * layout_->dir_entry_size;
}

bool IsamDirectory::PathCountFits(std::int64_t count) const {
  const int entries = layout_->named_paths ? 1 : 0;  // the head
  return count >= 0 && (count + entries) * layout_->dir_entry_size <= size_;
}

bool IsamDirectory::KeyLengthFits(int key_length) const {
  return key_length >= 0 && key_length <= kMaxKeyLength && size_ >= ifmt::MinPageSize(*layout_, key_length);
}

int IsamDirectory::BytesInUse(int header_path_count) const {
  const int paths = std::max(path_count_, header_path_count);
  const int entries = paths + (layout_->named_paths ? 2 : 1);
  return std::clamp(entries * layout_->dir_entry_size, 0, size_);
}

std::int32_t IsamDirectory::CounterOfRecord() const {
  if (layout_->named_paths) return qvtcom::GetI32(bytes_.data() + ifmt::kDirChangeCounter);
  std::uint32_t sum = static_cast<std::uint32_t>(path_count_);
  for (int i = 1; i <= path_count_ && PathCountFits(i); ++i) {
    const unsigned char* entry = bytes_.data() + static_cast<std::size_t>(i - 1) * layout_->dir_entry_size;
    sum += static_cast<std::uint32_t>(ifmt::GetField(entry, layout_->dir_change_counter));
  }
  return static_cast<std::int32_t>(sum);
}

int IsamDirectory::Find(const char* name) const {
  if (!layout_->named_paths) return PathNumberIn(name, path_count_);
  int found = 0;
  for (int i = 1; i <= path_count_; ++i)
    if (NameMatches(bytes_.data() + static_cast<std::size_t>(i) * layout_->dir_entry_size, name)) found = i;
  return found;
}

int IsamDirectory::RefusesToAdd(const char* name) const {
  const bool exists = layout_->named_paths ? Find(name) != 0
                                           : PathNumberIn(name, path_count_ + 1) != path_count_ + 1;
  if (exists) return qvtdb::kMsgKeyPathExists;
  if (path_count_ * layout_->dir_entry_size + layout_->dir_reserve >= size_)
    return qvtdb::kMsgTooManyKeyPaths;
  return 0;
}

int IsamDirectory::Add(int key_length, const char* name) {
  assert(RefusesToAdd(name) == 0);
  ifmt::DirectoryEntry entry;
  entry.key_length = key_length;
  std::memcpy(entry.name, name, ::strnlen(name, ifmt::kDirNameSize));
  const int added = path_count_ + 1;
  // The check against the reserve leaves room in the directory record for the entry and,
  // in a named directory, for the byte behind it that ends a name of 16 characters.
  assert(PathCountFits(added) &&
         (!layout_->named_paths ||
          static_cast<std::size_t>(added + 1) * static_cast<std::size_t>(layout_->dir_entry_size) <
              bytes_.size()));
  ifmt::EncodeDirectoryEntry(*layout_, entry, Entry(added));
  if (layout_->named_paths) *Entry(added + 1) = 0;  // ends a name of 16 characters
  return added;
}
