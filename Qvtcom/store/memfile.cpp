// QVTMemFile. Invariants: position_ <= size_ <= capacity_; capacity_ is 0 while data_
// is null (an attached buffer of size 0 is kept with capacity 0 until the first write).
// Growth: when a write passes the capacity, the new capacity is the next multiple of
// kGrowStep strictly above the end of the write, so many small writes seldom copy.
#include "Qvtcom/store/memfile.h"

#include <cstdlib>
#include <cstring>

QVTMemFile::QVTMemFile() = default;

QVTMemFile::QVTMemFile(const char* name) {
  if (name != nullptr) {
    const std::size_t len = std::strlen(name);
    name_ = static_cast<char*>(std::malloc(len + 1));
    if (name_ != nullptr) std::memcpy(name_, name, len + 1);
  }
}

QVTMemFile::~QVTMemFile() {
  std::free(data_);
  std::free(name_);
}

void QVTMemFile::Attach(void* buffer, std::uint32_t size) {
  if (buffer != data_) std::free(data_);
  data_ = static_cast<unsigned char*>(buffer);
  size_ = capacity_ = buffer != nullptr ? size : 0;
  position_ = 0;
}

void* QVTMemFile::Detach() {
  void* buffer = data_;
  data_ = nullptr;
  capacity_ = size_ = position_ = 0;
  return buffer;
}

std::uint32_t QVTMemFile::Read(void* buffer, std::uint32_t n) {
  const std::uint32_t count = n < size_ - position_ ? n : size_ - position_;
  if (count != 0) std::memcpy(buffer, data_ + position_, count);
  position_ += count;
  return count;
}

std::uint32_t QVTMemFile::ReadInt(void* buffer) {
  if (size_ - position_ < 4) return 0;
  return Read(buffer, 4);
}

std::uint32_t QVTMemFile::Write(const void* data, std::uint32_t n) {
  if (n == 0) return 0;
  if (n > kMaxSize - position_) return 0;
  const std::uint32_t end = position_ + n;
  if (end > capacity_) {
    const std::uint32_t newCapacity = (end / kGrowStep + 1) * kGrowStep;
    auto* grown = static_cast<unsigned char*>(std::malloc(newCapacity));
    if (grown == nullptr) return 0;
    if (size_ != 0) std::memcpy(grown, data_, size_);
    std::free(data_);
    data_ = grown;
    capacity_ = newCapacity;
  }
  std::memcpy(data_ + position_, data, n);
  position_ = end;
  if (position_ > size_) size_ = position_;
  return n;
}
