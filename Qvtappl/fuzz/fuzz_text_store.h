// A text-mode object store over a byte buffer, with the file store's line, scanf and
// raw-read behaviour, for the fuzz targets of the document model that read text mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "Qvtcom/persistent_scanf.h"
#include "Qvtcom/persistent_store.h"

namespace qvtappl::fuzz {

// Raw reads, lines and scans share the cursor at_, so each continues where the last stopped. The
// bytes are borrowed and must outlive the store.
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
    // Copies whole items only: with 10 bytes left and items of 4, two are copied and 2 bytes stay
    // unread.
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
    // A line longer than the buffer continues in the next call: with size 4, "abcdef" comes as
    // "abc", then "def".
    while (len < size - 1 && at_ < size_) {
      const char c = static_cast<char>(data_[at_++]);
      buffer[len++] = c;
      if (c == '\n') break;
    }
    // Null means the data has ended; an empty line still holds its newline here, so it passes as
    // an empty string.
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
  // The bytes are unsigned, so 0xFF gives 255 and can't be mistaken for the end mark -1.
  int Get() override { return at_ < size_ ? data_[at_++] : -1; }
  void Unget(int c) override {
    // At the end Get didn't move the cursor, so there is nothing to step back over.
    if (c >= 0) --at_;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace qvtappl::fuzz
