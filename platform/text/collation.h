// The German collation of code page 1252 texts: the order that the Windows string
// comparison (CompareStringA, German locale, string sort, with or without ignore case) gives,
// which the engine's typed keys and value comparisons rely on. Index order depends on it:
// changing a weight means rebuilding every index. Pure functions over constant tables,
// thread-safe. The levels and weights are described in collation.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

enum class TextCase { kSensitive, kIgnore };

// The flags of the Windows comparison that callers pass on from stored definitions.
inline constexpr std::uint32_t kCompareIgnoreCase = 0x0001;  // NORM_IGNORECASE
inline constexpr std::uint32_t kCompareStringSort = 0x1000;  // SORT_STRINGSORT
// Our collation is always the string sort; only the ignore-case bit changes it.
constexpr TextCase TextCaseFromFlags(std::uint32_t flags) {
  return (flags & kCompareIgnoreCase) != 0 ? TextCase::kIgnore : TextCase::kSensitive;
}

// -1 when a sorts before b, 0 when they are equal in this collation, 1 when after.
// Every byte of both views takes part (zero bytes included; they carry no weight).
PLATFORM_API int CollateCompare(std::string_view a, std::string_view b,
                                TextCase mode = TextCase::kSensitive);

// The same for texts in buffers, as strncmp reads them: each text ends at its first zero
// byte or after max bytes, whichever comes first. REQUIRES: both buffers hold max bytes or
// a zero byte before.
PLATFORM_API int CollateCompareN(const char* a, const char* b, std::size_t max,
                                 TextCase mode = TextCase::kSensitive);

// The same for texts in fields of length bytes each, such as a key's: each text ends at its
// first zero byte or the field's end, and the bytes behind a zero byte count for nothing.
// Faster than CollateCompareN for texts with a long common start. REQUIRES: both buffers
// hold length bytes.
PLATFORM_API int CollateCompareFields(const char* a, const char* b, std::size_t length,
                                      TextCase mode = TextCase::kSensitive);

// The same in the Windows form: 1 less, 2 equal, 3 greater.
PLATFORM_API int CollateCompareWindows(std::string_view a, std::string_view b,
                                       TextCase mode = TextCase::kSensitive);

// Sort key of a text: two texts' keys compare byte-wise (std::string's operator<, or memcmp
// over the shorter length, then the shorter first) exactly as CollateCompare compares the texts.
PLATFORM_API std::string CollationSortKey(std::string_view text,
                                          TextCase mode = TextCase::kSensitive);

}  // namespace platform
