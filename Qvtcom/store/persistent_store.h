// The carrier of the object store: a persistent_store moves the bytes of stored objects
// in binary mode (raw little-endian values) or text mode (formatted lines). Its kinds are
// persistent_file (C stream), persistent_QVTMemFile (memory file) and the socket stores;
// a new kind overrides write, read and readint, and the text operations if it has a
// text mode. A store is used by one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <utility>

#include "Qvtcom/export.h"
#include "Qvtcom/store/persistent_printf.h"
#include "Qvtcom/store/persistent_scanf.h"

class QVTCOM_API persistent_store {
 public:
  persistent_store() = default;  // binary mode
  virtual ~persistent_store();
  persistent_store(const persistent_store&) = delete;
  persistent_store& operator=(const persistent_store&) = delete;

  // Writes itemCount items of itemSize bytes; returns the number of whole items written.
  virtual std::size_t write(const void* data, std::size_t itemSize, std::size_t itemCount) = 0;
  // Reads up to itemCount items of itemSize bytes; returns the number of whole items read.
  virtual std::size_t read(void* buffer, std::size_t itemSize, std::size_t itemCount) = 0;
  // Reads the 4 stored bytes of one 32-bit integer into buffer; returns the item count.
  virtual std::size_t readint(void* buffer) = 0;

  // Formatted output in text mode (C printf conversions, locale-independent; "%I64d"
  // for 64-bit values). Returns 0, or a negative value when the store could not write.
  template <typename... Args>
  int printf(const char* format, const Args&... args) {
    const std::array<qvtcom::FormatArg, sizeof...(Args)> list{qvtcom::FormatArg(args)...};
    return FormatOut(format, list);
  }
  // Formatted input in text mode (C scanf conversions); returns the number of assigned
  // conversions, -1 when the input ended first. A text target stops at its array size.
  template <typename... Args>
  int scanf(const char* format, Args&&... targets) {
    const std::array<qvtcom::ScanArg, sizeof...(Args)> list{
        qvtcom::ScanArg(std::forward<Args>(targets))...};
    return ScanIn(format, list);
  }
  // Reads one line of at most size - 1 characters without its line break; null at the end.
  virtual char* gets(char* buffer, int size);

  // Opens a stream for the store (only the file store has streams); null here.
  std::FILE* open(const char* path, const char* mode);
  void close();

  bool IsBinary() const { return binary_; }

  // Bytes that can still be read, or -1 when the store cannot tell (a pipe, a socket).
  // Loading checks stored lengths against it before it allocates anything.
  virtual std::int64_t BytesLeft();

 protected:
  // The text operations behind printf and scanf; the base class has no text mode and
  // returns 0.
  virtual int FormatOut(const char* format, std::span<const qvtcom::FormatArg> args);
  virtual int ScanIn(const char* format, std::span<const qvtcom::ScanArg> targets);

  void SetBinary(bool binary) { binary_ = binary; }

 private:
  bool binary_ = true;
};
