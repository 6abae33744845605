// One key field's comparison by the class of its field, and the quick forms of the number
// and date comparisons, shared by the field comparisons (field_compare.cpp) and the key
// comparisons (qvtdbkey.cpp). Sibling-only (Qvtdb/fields).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtdb/fields/field_compare.h"
#include "Qvtdb/fields/field_type.h"

namespace qvtdb::key_fields {

// Numeric key fields are mostly whole numbers, which compare without being read into a
// double, in two ways (field_compare.cpp). Up to 15 digits only, where the double that the general way
// reads is exact.
constexpr std::size_t kExactDigits = 15;

// First way: mostly both values fill the field as the number formatting leaves them,
// right-aligned: blanks, then digits, no zero byte. A blank then counts as a leading zero,
// so two such values of equal length compare byte by byte as their numbers do. They are
// checked and compared eight bytes at a time, as words whose highest byte is the first.
constexpr std::uint64_t kByteOnes = 0x0101010101010101u;

// The first n bytes (1 to 7) at p as a number whose highest byte is the first, read by two
// overlapping loads of the wider part instead of byte by byte. Reads no byte behind p + n.
inline std::uint64_t ShortBigEndian(const char* p, std::int32_t n) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  if (n >= 4) {
    const std::uint64_t high = qvtcom::SwapBytes(qvtcom::GetU32(bytes));
    const std::uint64_t low = qvtcom::SwapBytes(qvtcom::GetU32(bytes + n - 4));
    const int restBits = 8 * (n - 4);  // the low bytes behind the first four
    return high << restBits | (low & ((std::uint64_t{1} << restBits) - 1));
  }
  if (n >= 2) {
    const std::uint64_t high = qvtcom::SwapBytes(qvtcom::GetU16(bytes));
    const std::uint64_t low = qvtcom::SwapBytes(qvtcom::GetU16(bytes + n - 2));
    const int restBits = 8 * (n - 2);
    return high << restBits | (low & ((std::uint64_t{1} << restBits) - 1));
  }
  return bytes[0];
}

// A rest of n bytes (0 to 7) as NumberWord takes it. Kept out of line, so that the usual
// comparison of whole words saves no registers for it.
[[gnu::noinline]] inline std::uint64_t ShortNumberWord(const char* p, std::int32_t n) {
  constexpr std::uint64_t kZeros = '0' * kByteOnes;
  if (n <= 0) return kZeros;
  return ShortBigEndian(p, n) << (8 * (8 - n)) | kZeros >> (8 * n);
}

// The next eight bytes of a value as such a word; a shorter rest (n < 8) is filled up
// behind with digits "0", which the same fill of the other value cancels.
inline std::uint64_t NumberWord(const char* p, std::int32_t n) {
  if (n >= 8) return qvtcom::SwapBytes(qvtcom::GetU64(reinterpret_cast<const unsigned char*>(p)));
  return ShortNumberWord(p, n);
}

// A word of a right-aligned number with its blanks turned into digits "0", or 0 (no word of
// digits) when it has another byte than a digit or a leading blank. blanksEnded: a digit
// came before, so no blank may follow; set when this word has one.
inline std::uint64_t DigitsOfWord(std::uint64_t word, bool* blanksEnded) {
  // A blank (0x20) with 0x10 is "0" (0x30), a digit keeps it: the word that compares.
  const std::uint64_t digits = word | 0x10 * kByteOnes;
  // 0x10 in each byte that lacked it, which must be a blank.
  const std::uint64_t blanks = digits ^ word;
  // The word is one of digits: each byte 0x30 to 0x39 turns into 0x36 to 0x3F by adding 6,
  // every other byte leaves 0x3X (a byte from 0xFA on carries into the next one, but fails
  // itself). Then a byte that lacked 0x10 was 0x20 to 0x29, a blank only with its low half
  // 0 (each 0x10 of `blanks` less its 0x01 is the byte's 0x0F). A digit (0x10 set in the
  // word) may not stand before a blank (the byte below it in the word).
  const bool bad = ((digits + 0x06 * kByteOnes) & 0xF0 * kByteOnes) != 0x30 * kByteOnes ||
                   (word & (blanks - (blanks >> 4))) != 0 || ((blanks << 8) & word) != 0 ||
                   (*blanksEnded && blanks != 0);
  if (bad) return 0;
  *blanksEnded = *blanksEnded || blanks != 0x10 * kByteOnes;
  return digits;
}

// Date key fields mostly hold the full form "DD.MM.YYYY". Two such values compare as
// their (year, month, day) without being scanned into time values, when both are dates
// the calendar has: an impossible one scans as the lowest time, and a year below 100
// takes a century, so those go the general way.
struct CalendarDate {
  std::int32_t year = 0, month = 0, day = 0;
};

inline bool FullDate(std::string_view value, CalendarDate* date) {
  if (value.size() != 10 || value[2] != '.' || value[5] != '.') return false;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  const auto digit = [&](std::size_t i) { return static_cast<std::int32_t>(value[i] - '0'); };
  date->day = digit(0) * 10 + digit(1);
  date->month = digit(3) * 10 + digit(4);
  date->year = digit(6) * 1000 + digit(7) * 100 + digit(8) * 10 + digit(9);
  if (date->year < 100) return false;
  QVTTime calendar;
  calendar.year = date->year;
  calendar.month = date->month;
  calendar.day = date->day;
  return calendar.IsValid();
}

// A date's time value as DateCompare reads it where the full form does not decide: the
// highest value counts as 31.12.9999, an unreadable date as the lowest time.
tval DateOf(const char* value, std::int32_t length);

// A flag field: the highest value above both flags, else the first bytes.
inline int CompareFlags(const char* a, const char* b, std::int32_t length) {
  const bool highA = IsHighestValue(a, length);
  const bool highB = IsHighestValue(b, length);
  if (highA || highB) return highA == highB ? 0 : (highA ? 1 : -1);
  return BoolCompare(a, b);
}

// One key field of entry a against request b; the classes without key order give 0.
inline int CompareField(fieldtype type, const char* a, const char* b, std::int32_t length,
                        std::uint32_t textFlags) {
  switch (type) {
    case kFieldNumeric:
      return KeyDoubleCompare(a, b, length);
    case kFieldDate:
      return DateCompare(a, b, length);
    case kFieldText:
      return KeyAlphaCompare(a, b, length, textFlags);
    case kFieldYesNo:
      return CompareFlags(a, b, length);
    default:
      return 0;
  }
}

}  // namespace qvtdb::key_fields
