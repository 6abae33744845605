// The raw value comparisons. A value is read only up to its first zero byte within the
// length, so a short zero-terminated text is never read past its end; only the Key
// comparisons read whole fields.
#include "Qvtdb/fields/field_compare.h"

#include <cstring>
#include <string>
#include <string_view>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_scan.h"
#include "platform/base/text_or_empty.h"

namespace {

constexpr char kHighestDate[] = "31.12.9999";

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The first length bytes of value, or fewer when a zero byte comes first.
std::string_view Bytes(const char* value, std::int32_t length) {
  if (value == nullptr || length <= 0) return {};
  const void* zero = std::memchr(value, 0, static_cast<std::size_t>(length));
  const std::size_t n = zero != nullptr
                            ? static_cast<std::size_t>(static_cast<const char*>(zero) - value)
                            : static_cast<std::size_t>(length);
  return {value, n};
}

std::string_view WholeText(const char* value) {
  return value != nullptr ? std::string_view(value) : std::string_view();
}

// IsHighestValue for this file's comparisons, where the first byte mostly settles it.
bool AllBytesHighest(const char* value, std::int32_t length) {
  if (value == nullptr || length <= 0) return false;
  for (std::int32_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(value[i]) != 0xFF) return false;
  }
  return true;
}

// -2 when neither value is the highest, else the order that the highest value decides.
int HighestOrder(const char* a, const char* b, std::int32_t length) {
  const bool highA = AllBytesHighest(a, length);
  const bool highB = AllBytesHighest(b, length);
  if (!highA && !highB) return -2;
  return Sign(highA, highB);
}

// read(the value's text as a zero-terminated string), in a buffer on the stack for the
// usual short field, so a comparison allocates nothing.
template <typename Read>
auto ReadText(std::string_view bytes, Read read) {
  char text[64];
  if (bytes.size() >= sizeof text) return read(std::string(bytes).c_str());
  std::memcpy(text, bytes.data(), bytes.size());
  text[bytes.size()] = 0;
  return read(static_cast<const char*>(text));
}

double NumberOf(const char* value, std::int32_t length) {
  if (AllBytesHighest(value, length)) {
    return qvtcom::ParseCDouble(std::string(static_cast<std::size_t>(length), '9').c_str());
  }
  return ReadText(Bytes(value, length), [](const char* text) { return qvtcom::ParseCDouble(text); });
}

// Numeric key fields are mostly whole numbers, which compare without being read into a
// double, in two ways below. Up to 15 digits only, where the double that the general way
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
[[gnu::noinline]] std::uint64_t ShortNumberWord(const char* p, std::int32_t n) {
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
  // 0xFF in each byte without 0x10, which must be a blank (0x01 times 0xFF carries into no
  // other byte); digits 0x30 to 0x39 have it.
  const std::uint64_t blanks = ((~word & 0x10 * kByteOnes) >> 4) * 0xFF;
  const std::uint64_t others = ~blanks;
  // Each byte 0x20 to 0x3F, and its low half 0 in a blank, at most 9 in a digit: adding 15
  // or 6 to it carries into 0x10 exactly when it is more, and never into the next byte.
  const std::uint64_t tooHigh =
      ((word & 0x0F * kByteOnes) + 0x06 * kByteOnes + (blanks & 0x09 * kByteOnes)) & 0x10 * kByteOnes;
  const bool bad = (word & 0xE0 * kByteOnes) != 0x20 * kByteOnes || tooHigh != 0 ||
                   (others & (others + 1)) != 0 ||  // the blanks do not lead: no low run of others
                   (*blanksEnded && blanks != 0);
  if (bad) return 0;
  *blanksEnded = *blanksEnded || others != 0;
  return word | 0x10 * kByteOnes;  // a blank (0x20) with 0x10 is "0" (0x30)
}

// The order of two right-aligned whole numbers of this length; false when either value has
// another form (a sign, a point, a zero byte, a blank behind a digit). Fields of up to
// eight bytes: each value is one word.
inline bool CompareRightAlignedWord(const char* a, const char* b, std::int32_t length,
                                    int* order) {
  bool blanksEndedA = false, blanksEndedB = false;
  const std::uint64_t wordA = DigitsOfWord(NumberWord(a, length), &blanksEndedA);
  const std::uint64_t wordB = DigitsOfWord(NumberWord(b, length), &blanksEndedB);
  if (wordA == 0 || wordB == 0) return false;
  *order = wordA == wordB ? 0 : (wordA < wordB ? -1 : 1);
  return true;
}

// The same for longer fields, also false when the length has more than kExactDigits bytes.
bool CompareRightAlignedWords(const char* a, const char* b, std::int32_t length, int* order) {
  if (length > static_cast<std::int32_t>(kExactDigits)) return false;
  bool blanksEndedA = false, blanksEndedB = false;
  std::uint64_t wordA = DigitsOfWord(NumberWord(a, 8), &blanksEndedA);
  std::uint64_t wordB = DigitsOfWord(NumberWord(b, 8), &blanksEndedB);
  if (wordA == 0 || wordB == 0) return false;
  // the rest, shorter than eight bytes
  const std::uint64_t restA = DigitsOfWord(NumberWord(a + 8, length - 8), &blanksEndedA);
  const std::uint64_t restB = DigitsOfWord(NumberWord(b + 8, length - 8), &blanksEndedB);
  if (restA == 0 || restB == 0) return false;
  if (wordA == wordB) {
    wordA = restA;
    wordB = restB;
  }
  *order = wordA == wordB ? 0 : (wordA < wordB ? -1 : 1);
  return true;
}

// Second way, for a value that ends in a zero byte or a field longer than kExactDigits: the
// significant digits (blanks, then only digits, leading zeros dropped) compare as the
// numbers do: more digits is more, equal counts compare byte-wise. The value up to length
// or its first zero byte, in one pass.
bool ScanWholeNumber(const char* value, std::int32_t length, std::string_view* digits) {
  std::int32_t i = 0;
  while (i < length && value[i] == ' ') ++i;
  while (i < length && value[i] == '0') ++i;
  const std::int32_t first = i;
  for (; i < length && value[i] != 0; ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  *digits = std::string_view(value + first, static_cast<std::size_t>(i - first));
  return digits->size() <= kExactDigits;
}

// DoubleCompare's way for values that are not both right-aligned whole numbers. Kept out of
// line, so that the usual comparison saves no registers for it.
[[gnu::noinline]] int CompareNumbersRead(const char* a, const char* b, std::int32_t length) {
  std::string_view digitsA, digitsB;
  if (a != nullptr && b != nullptr && ScanWholeNumber(a, length, &digitsA) &&
      ScanWholeNumber(b, length, &digitsB)) {
    if (digitsA.size() != digitsB.size()) return Sign(digitsA.size(), digitsB.size());
    for (std::size_t i = 0; i < digitsA.size(); ++i) {  // a few digits: no library call
      if (digitsA[i] != digitsB[i]) return digitsA[i] < digitsB[i] ? -1 : 1;
    }
    return 0;
  }
  return Sign(NumberOf(a, length), NumberOf(b, length));
}

// AlphaCompare's way for a length of 0 or below, a missing value or one that may be the
// highest. Kept out of line, so that the usual comparison saves no registers for it.
[[gnu::noinline]] int CompareTextsOtherwise(const char* a, const char* b, std::int32_t length,
                                            platform::TextCase mode) {
  if (length == 0) return 0;
  if (length < 0) return platform::CollateCompare(WholeText(a), WholeText(b), mode);
  const int highest = HighestOrder(a, b, length);
  if (highest != -2) return highest;
  return platform::CollateCompareN(platform::TextOrEmpty(a), platform::TextOrEmpty(b),
                                   static_cast<std::size_t>(length), mode);
}

// Date key fields mostly hold the full form "DD.MM.YYYY". Two such values compare as
// their (year, month, day) without being scanned into time values, when both are dates
// the calendar has: an impossible one scans as the lowest time, and a year below 100
// takes a century, so those go the general way.
struct CalendarDate {
  std::int32_t year = 0, month = 0, day = 0;
};

bool FullDate(std::string_view value, CalendarDate* date) {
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

tval DateOf(const char* value, std::int32_t length) {
  if (AllBytesHighest(value, length)) return scandate(kHighestDate);
  return ReadText(Bytes(value, length), [](const char* text) { return scandate(text); });
}

// KeyDoubleCompare for fields longer than eight bytes. Kept out of line, so that the usual
// comparison of one word each saves no registers for it.
[[gnu::noinline]] int KeyDoubleCompareLong(const char* a, const char* b, std::int32_t length) {
  if (int order = 0; CompareRightAlignedWords(a, b, length, &order)) return order;
  return CompareNumbersRead(a, b, length);
}

}  // namespace

bool IsHighestValue(const char* value, std::int32_t length) {
  return AllBytesHighest(value, length);
}

int AlphaCompare(const char* a, const char* b, std::int32_t length, std::uint32_t flags) {
  // Mostly both values are there and start below 0xFF, so neither is the highest. A value
  // that ends before length compares as its text up to the zero; a full-length value as
  // its length bytes. Neither is read past the field.
  if (length > 0 && a != nullptr && b != nullptr && static_cast<unsigned char>(*a) != 0xFF &&
      static_cast<unsigned char>(*b) != 0xFF) {
    return platform::CollateCompareN(a, b, static_cast<std::size_t>(length),
                                     platform::TextCaseFromFlags(flags));
  }
  return CompareTextsOtherwise(a, b, length, platform::TextCaseFromFlags(flags));
}

int DateCompare(const char* a, const char* b, std::int32_t length) {
  CalendarDate dateA, dateB;
  if (FullDate(Bytes(a, length), &dateA) && FullDate(Bytes(b, length), &dateB)) {
    if (dateA.year != dateB.year) return Sign(dateA.year, dateB.year);
    if (dateA.month != dateB.month) return Sign(dateA.month, dateB.month);
    return Sign(dateA.day, dateB.day);
  }
  return Sign(DateOf(a, length), DateOf(b, length));
}

int DoubleCompare(const char* a, const char* b, std::int32_t length) {
  // The first way reads whole words, so only values without a zero byte take it. (The
  // highest value, all bytes 0xFF, is no plain number and goes the general way.)
  if (a != nullptr && b != nullptr && length > 0 &&
      length <= static_cast<std::int32_t>(kExactDigits) &&
      std::memchr(a, 0, static_cast<std::size_t>(length)) == nullptr &&
      std::memchr(b, 0, static_cast<std::size_t>(length)) == nullptr) {
    return KeyDoubleCompare(a, b, length);
  }
  return CompareNumbersRead(a, b, length);
}

int KeyDoubleCompare(const char* a, const char* b, std::int32_t length) {
  if (length > 8) return KeyDoubleCompareLong(a, b, length);
  if (int order = 0; CompareRightAlignedWord(a, b, length, &order)) return order;
  return CompareNumbersRead(a, b, length);
}

int KeyAlphaCompare(const char* a, const char* b, std::int32_t length, std::uint32_t flags) {
  if (length <= 0 || static_cast<unsigned char>(*a) == 0xFF ||
      static_cast<unsigned char>(*b) == 0xFF) {
    return AlphaCompare(a, b, length, flags);
  }
  // Neither is the highest value.
  return platform::CollateCompareFields(a, b, static_cast<std::size_t>(length),
                                        platform::TextCaseFromFlags(flags));
}

int BoolCompare(const char* a, const char* b) {
  const auto first = [](const char* v) { return v != nullptr ? static_cast<signed char>(*v) : 0; };
  return Sign(first(a), first(b));
}
