// A printf format filled with typed arguments, checked: message texts come from a file of
// the installation, so a conversion may not match what the caller passes. Each conversion
// is checked against the kind of its argument; a conversion without an argument of its
// kind, and the conversions %n and %p, are written out as they stand instead of being
// filled; each conversion still takes its place in the argument list, as in printf, so a
// bad one does not shift the others. The result is bounded. Qt-free, thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Qvtappl/ui/export.h"
#include "Qvtcom/base/sstring.h"

// One argument: an integer, a floating-point number or a text (1252 bytes).
class QVTAPPL_UI_API FormatArg {
 public:
  enum class Kind { kInteger, kUnsigned, kReal, kText };

  template <typename T>
    requires std::is_integral_v<T>
  FormatArg(T value)  // NOLINT: implicit, so callers pass plain values
      : kind_(std::is_signed_v<T> || std::is_same_v<T, bool> ? Kind::kInteger : Kind::kUnsigned),
        integer_(static_cast<std::int64_t>(value)) {}
  FormatArg(double value) : kind_(Kind::kReal), real_(value) {}  // NOLINT
  FormatArg(const char* text) : kind_(Kind::kText), text_(text == nullptr ? "" : text) {}  // NOLINT
  FormatArg(std::string text) : kind_(Kind::kText), text_(std::move(text)) {}  // NOLINT
  FormatArg(const SString& text) : kind_(Kind::kText), text_(text.View()) {}  // NOLINT

  Kind kind() const { return kind_; }
  std::int64_t integer() const { return integer_; }
  double real() const { return real_; }
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  std::int64_t integer_ = 0;
  double real_ = 0;
  std::string text_;
};

// The format with its conversions filled from args, at most max_length bytes (cut there).
QVTAPPL_UI_API std::string FormatChecked(std::string_view format, std::span<const FormatArg> args,
                                         std::size_t max_length);
