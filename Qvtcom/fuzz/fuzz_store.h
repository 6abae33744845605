// The object stores of the fuzz targets that load stored objects: the input's first byte
// picks binary mode (a memory file store) or text mode (a text store over the same bytes,
// with the file store's line, scanf and raw-read behaviour); the rest is the stored image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_scanf.h"
#include "Qvtcom/store/persistent_store.h"

namespace qvtcom::fuzz {

class FuzzTextStore final : public persistent_store, private qvtcom::CharSource {
 public:
  FuzzTextStore(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    SetBinary(false);
  }
  std::size_t write(const void*, std::size_t, std::size_t itemCount) override {
    return itemCount;
  }
  std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount) override {
    std::size_t items = 0;
    while (items < itemCount && size_ - at_ >= itemSize) {
      std::memcpy(static_cast<char*>(buffer) + items * itemSize, data_ + at_, itemSize);
      at_ += itemSize;
      ++items;
    }
    return items;
  }
  std::size_t readint(void* buffer) override { return read(buffer, 4, 1); }
  char* gets(char* buffer, int size) override {
    if (size < 1) return nullptr;
    int len = 0;
    while (len < size - 1 && at_ < size_) {
      const char c = static_cast<char>(data_[at_++]);
      buffer[len++] = c;
      if (c == '\n') break;
    }
    if (len == 0 && size > 1) return nullptr;
    if (len > 0 && buffer[len - 1] == '\n') --len;
    if (len > 0 && buffer[len - 1] == '\r') --len;
    buffer[len] = 0;
    return buffer;
  }
  std::int64_t BytesLeft() override { return static_cast<std::int64_t>(size_ - at_); }

 protected:
  int FormatOut(const char*, std::span<const qvtcom::FormatArg>) override { return 0; }
  int ScanIn(const char* format, std::span<const qvtcom::ScanArg> targets) override {
    return qvtcom::ScanText(*this, format, targets);
  }

 private:
  int Get() override { return at_ < size_ ? data_[at_++] : -1; }
  void Unget(int c) override {
    if (c >= 0) --at_;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Calls load(store) over the input after its first byte, in the mode bit 0 of that byte
// picks (1: text). The memory file gets its own copy, since it frees what it holds.
template <typename Load>
void LoadFromFuzzInput(const std::uint8_t* data, std::size_t size, Load&& load) {
  if (size == 0) return;
  const bool text = (data[0] & 1) != 0;
  ++data;
  --size;
  if (text) {
    FuzzTextStore store(data, size);
    load(static_cast<persistent_store&>(store));
    return;
  }
  QVTMemFile file;
  void* copy = std::malloc(size == 0 ? 1 : size);
  if (size != 0) std::memcpy(copy, data, size);
  file.Attach(copy, static_cast<std::uint32_t>(size));
  persistent_QVTMemFile store(file);
  load(static_cast<persistent_store&>(store));
}

}  // namespace qvtcom::fuzz
