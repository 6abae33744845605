// C-style formatted input for the text mode of the object store, independent of the
// process locale: the C standard's scanf conversions (with "*", widths, "h", "l", "L"
// and "I64") over any character source with a read-one and a push-back operation.
// Targets arrive as a typed list (ScanArg), so a conversion never writes past its
// target: a text conversion stops at the size of its buffer.
#pragma once

#include <concepts>
#include <cstddef>
#include <span>
#include <type_traits>

#include "Qvtcom/export.h"

namespace qvtcom {

// Characters for ScanText: Get returns the next byte (0-255) or -1 at the end; Unget
// pushes back the byte that Get returned last (one byte of push-back is enough).
class CharSource {
 public:
  virtual ~CharSource() = default;
  virtual int Get() = 0;
  virtual void Unget(int c) = 0;
};

// One target of a ScanText conversion.
//  - an integer pointer (short*, int*, int64_t*, unsigned...): the integer conversions
//    and %n; the value is stored in the target's own width;
//  - float* or double*: the floating-point conversions;
//  - a char array: %s, %c and %[, limited to the array's size;
//    a plain char*: one character (%c), or a buffer through ScanArg::Buffer;
//  - void**: %p.
class ScanArg {
 public:
  enum class Kind { kInteger, kFloat, kDouble, kChars, kPointer };

  template <std::integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>)
  ScanArg(T* target)  // NOLINT: implicit on purpose, built from scanf's arguments
      : kind_(Kind::kInteger), target_(target), size_(sizeof(T)) {}
  ScanArg(float* target)  // NOLINT
      : kind_(Kind::kFloat), target_(target), size_(sizeof(float)) {}
  ScanArg(double* target)  // NOLINT
      : kind_(Kind::kDouble), target_(target), size_(sizeof(double)) {}
  // Only a real char pointer: a char array must take the array form below instead of
  // decaying to one character.
  template <typename P>
    requires std::same_as<std::remove_cvref_t<P>, char*>
  ScanArg(P&& oneChar) : kind_(Kind::kChars), target_(oneChar), size_(1) {}  // NOLINT
  template <std::size_t N>
  ScanArg(char (&buffer)[N]) : kind_(Kind::kChars), target_(buffer), size_(N) {}  // NOLINT
  ScanArg(void** target)  // NOLINT
      : kind_(Kind::kPointer), target_(target), size_(sizeof(void*)) {}

  // A character buffer of the given size in bytes.
  static ScanArg Buffer(char* buffer, std::size_t size) {
    ScanArg arg(buffer);
    arg.size_ = size;
    return arg;
  }

  Kind kind() const { return kind_; }
  void* target() const { return target_; }
  std::size_t size() const { return size_; }

 private:
  Kind kind_;
  void* target_;
  std::size_t size_;
};

// Reads from source as the C library's scanf does in the "C" locale. Returns the number
// of assigned conversions, or -1 when the input ends before the first conversion.
// REQUIRES: the targets match the conversions in number and kind.
QVTCOM_API int ScanText(CharSource& source, const char* format, std::span<const ScanArg> args);

}  // namespace qvtcom
