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
#include "Qvtdb/fields/key_field_compare_internal.h"
#include "platform/base/text_or_empty.h"

namespace {

using qvtdb::key_fields::CalendarDate;
using qvtdb::key_fields::DateOf;
using qvtdb::key_fields::DigitsOfWord;
using qvtdb::key_fields::FullDate;
using qvtdb::key_fields::kExactDigits;
using qvtdb::key_fields::NumberWord;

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


// KeyDoubleCompare for fields longer than eight bytes. Kept out of line, so that the usual
// comparison of one word each saves no registers for it.
[[gnu::noinline]] int KeyDoubleCompareLong(const char* a, const char* b, std::int32_t length) {
  if (int order = 0; CompareRightAlignedWords(a, b, length, &order)) return order;
  return CompareNumbersRead(a, b, length);
}

}  // namespace

tval qvtdb::key_fields::DateOf(const char* value, std::int32_t length) {
  if (AllBytesHighest(value, length)) return scandate(kHighestDate);
  return ReadText(Bytes(value, length), [](const char* text) { return scandate(text); });
}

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
