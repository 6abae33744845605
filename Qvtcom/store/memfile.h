// QVTMemFile: a growable byte buffer read and written like a file, with a read/write
// position. It owns its buffer (taken from and given back to std::malloc/std::free by
// Attach and Detach). Sizes are 32-bit: a memory file holds at most kMaxSize bytes.
#pragma once

#include <cstdint>

#include "Qvtcom/export.h"

class QVTCOM_API QVTMemFile {
 public:
  // The buffer grows in steps of this many bytes.
  static constexpr std::uint32_t kGrowStep = 8192;
  static constexpr std::uint32_t kMaxSize = 0x7FFFE000;

  QVTMemFile();
  explicit QVTMemFile(const char* name);  // the name is copied
  ~QVTMemFile();
  QVTMemFile(const QVTMemFile&) = delete;
  QVTMemFile& operator=(const QVTMemFile&) = delete;

  // Frees the old buffer and takes over buffer (from std::malloc) as size bytes of data;
  // the position goes to 0.
  void Attach(void* buffer, std::uint32_t size);
  // Hands out the buffer (release it with std::free) and becomes empty.
  void* Detach();

  // Copies at most the bytes left from the position; returns the count.
  std::uint32_t Read(void* buffer, std::uint32_t n);
  // Copies 4 bytes from the position; returns 4, or 0 (reading nothing) when fewer remain.
  std::uint32_t ReadInt(void* buffer);
  // Copies n bytes at the position, growing the buffer; returns n, or 0 when the file
  // would grow beyond kMaxSize or memory runs out (nothing is written then).
  std::uint32_t Write(const void* data, std::uint32_t n);

  void Rewind() { position_ = 0; }
  const char* Name() const { return name_; }

  const unsigned char* Data() const { return data_; }
  std::uint32_t Size() const { return size_; }
  std::uint32_t Capacity() const { return capacity_; }
  std::uint32_t Position() const { return position_; }

 private:
  unsigned char* data_ = nullptr;
  std::uint32_t capacity_ = 0;
  std::uint32_t size_ = 0;
  std::uint32_t position_ = 0;
  char* name_ = nullptr;
};
