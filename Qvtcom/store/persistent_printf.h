// C-style formatted output for the text mode of the object store, independent of the
// process locale: "%d", "%I64d", "%s", "%c", "%x", "%f", "%e", "%g" and the rest of the
// C conversions with their flags, width and precision. The values arrive as a typed
// list (FormatArg), so a value can never be read with the wrong width.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>

#include "Qvtcom/export.h"

namespace qvtcom {

// One value for a conversion of FormatText. Integers keep their signedness and width,
// so "%x" of a negative int prints 32 bits and of a negative 64-bit value 64 bits.
class FormatArg {
 public:
  enum class Kind { kSigned, kUnsigned, kFloat, kText, kPointer };

  template <std::integral T>
  FormatArg(T value)  // NOLINT: implicit on purpose, built from printf's arguments
      : kind_(std::is_signed_v<T> ? Kind::kSigned : Kind::kUnsigned),
        bits_(static_cast<int>(sizeof(T) * 8)) {
    if constexpr (std::is_signed_v<T>) {
      signed_ = value;
    } else {
      unsigned_ = value;
    }
  }
  template <std::floating_point T>
  FormatArg(T value) : kind_(Kind::kFloat), float_(static_cast<double>(value)) {}  // NOLINT
  FormatArg(const char* text) : kind_(Kind::kText), text_(text) {}                  // NOLINT
  FormatArg(const void* pointer) : kind_(Kind::kPointer), pointer_(pointer) {}      // NOLINT

  Kind kind() const { return kind_; }
  int bits() const { return bits_; }
  std::int64_t AsSigned() const { return signed_; }
  std::uint64_t AsUnsigned() const { return unsigned_; }
  double AsFloat() const { return float_; }
  const char* AsText() const { return text_; }
  const void* AsPointer() const { return pointer_; }

 private:
  Kind kind_;
  int bits_ = 64;
  std::int64_t signed_ = 0;
  std::uint64_t unsigned_ = 0;
  double float_ = 0;
  const char* text_ = nullptr;
  const void* pointer_ = nullptr;
};

// Formats like the C library's printf in the "C" locale. Length prefixes "hh" and "h"
// narrow integers as in C; "l", "ll", "L", "I64", "I32", "j", "z" and "t" are accepted
// and the value keeps the width it was passed with. "%n" is not supported, and "#" has
// no effect on %g (trailing zeros go).
// REQUIRES: the arguments match the conversions in number and kind.
QVTCOM_API std::string FormatText(const char* format, std::span<const FormatArg> args);

}  // namespace qvtcom
