// German collation of code page 1252 texts, built after the Windows string comparison.
//
// Every byte becomes 0, 1 or 2 collation elements; an element has three weights:
//   1. primary: the base character. Symbols < digits < letters; letters a-z with umlauts and
//      accented forms on their base letter ("ä" = a, "é" = e, "ñ" = n, "ø" = o, "ð" = d,
//      "š" = s, "ÿ" = y), "þ" after z, "µ" (a Greek letter) after all Latin ones.
//      Ligatures expand: "ß" = s s, "æ" = a e, "œ" = o e ("Straße" and "Strasse" are equal
//      at every level, as on Windows, and "Æ" = A E in capitals).
//   2. diacritic: none < acute < grave < circumflex < diaeresis < tilde < ring < cedilla
//      < caron < stroke (ø, ð) < hook (ƒ) < ordinal (ª, º) < superscript (¹ ² ³). The first
//      five follow Windows' diacritic weights; the others are rare in German data.
//   3. case: lower < upper. Symbols and digits count as lower. Skipped when ignoring case.
// Two texts compare by their primary weights over the whole text first (the shorter is first
// when it is a prefix), then by the diacritic weights over the whole text, then by case. So
// "Muller" < "müller" < "Müller" < "Mullerx": a diacritic anywhere outranks case, and any
// primary difference outranks both.
//
// With the string sort every symbol counts at the primary level (nothing but the bytes below
// is ignored), in this order: apostrophe and the dashes (which the word sort sets aside) first,
// then white space, punctuation, currency, mathematical signs and fractions, then the digits.
// Control characters (0x00-0x08, 0x0E-0x1F, 0x7F), the soft hyphen and 1252's five undefined
// bytes carry no weight at all, as on Windows: "a\x01b" equals "ab".
//
// Speed: one constant table of 256 entries; a comparison skips the common byte prefix
// (which has equal weights at every level), is mostly decided by the primary weights of the
// first differing bytes, and else walks each level only as far as needed.
#include "platform/text/collation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace platform {
namespace {

// Weights start at 2 so that the sort key can use 1 to separate its levels and a shorter
// level always sorts first.
enum Diacritic : std::uint8_t {
  kNoMark = 2, kAcute, kGrave, kCircumflex, kDiaeresis, kTilde, kRing, kCedilla, kCaron,
  kStroke, kHook, kOrdinal, kSuperscript,
};
enum CaseWeight : std::uint8_t { kLower = 2, kUpper = 3 };
enum Level { kPrimary = 0, kDiacriticLevel = 1, kCaseLevel = 2 };

// Symbols in collation order, lowest first; each has a primary weight of its own.
constexpr unsigned char kSymbols[] = {
    // Punctuation that the word sort would set aside: ' - – —
    0x27, 0x2D, 0x96, 0x97,
    // White space: tab, line feed, vertical tab, form feed, carriage return, space, no-break space
    0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0,
    // Punctuation and other symbols: ! ¡ " “ ” „ « » # % ‰ & ( ) * , ‚ . … / : ; ? ¿ @ [ \ ] ^ ˆ
    // _ ` ‘ ’ { | ¦ } ~ ˜ ¨ ¯ ´ ¸ ‹ › † ‡ • § ¶ · © ® ™ ° ¬
    '!', 0xA1, '"', 0x93, 0x94, 0x84, 0xAB, 0xBB, '#', '%', 0x89, '&', '(', ')', '*', ',',
    0x82, '.', 0x85, '/', ':', ';', '?', 0xBF, '@', '[', '\\', ']', '^', 0x88, '_', '`',
    0x91, 0x92, '{', '|', 0xA6, '}', '~', 0x98, 0xA8, 0xAF, 0xB4, 0xB8, 0x8B, 0x9B, 0x86,
    0x87, 0x95, 0xA7, 0xB6, 0xB7, 0xA9, 0xAE, 0x99, 0xB0, 0xAC,
    // Currency: $ ¢ £ ¤ ¥ €
    '$', 0xA2, 0xA3, 0xA4, 0xA5, 0x80,
    // Mathematical signs: + ± < = > × ÷
    '+', 0xB1, '<', '=', '>', 0xD7, 0xF7,
    // Fractions: ¼ ½ ¾
    0xBC, 0xBD, 0xBE,
};
constexpr int kSymbolCount = static_cast<int>(sizeof kSymbols);

constexpr bool IsIgnored(int b) {
  return b <= 0x08 || (b >= 0x0E && b <= 0x1F) || b == 0x7F || b == 0x81 || b == 0x8D ||
         b == 0x8F || b == 0x90 || b == 0x9D || b == 0xAD;
}

// Base letters beyond a-z, in primary order after z.
constexpr char kThorn = 'z' + 1;
constexpr char kMu = 'z' + 2;

constexpr int DigitWeight(int digit) { return 2 + kSymbolCount + digit; }
constexpr int LetterWeight(char base) { return DigitWeight(10) + (base - 'a'); }
static_assert(LetterWeight(kMu) < 256, "primary weights must fit a byte");
constexpr std::uint8_t DigitPrimary(int digit) { return static_cast<std::uint8_t>(DigitWeight(digit)); }
constexpr std::uint8_t LetterPrimary(char base) { return static_cast<std::uint8_t>(LetterWeight(base)); }

// Letters outside ASCII: the capital and small byte (0 when the code page has none), the base
// letter and the diacritic.
struct LetterRow {
  unsigned char upper;
  unsigned char lower;
  char base;
  Diacritic mark;
};
constexpr LetterRow kLetters[] = {
    {0xC0, 0xE0, 'a', kGrave},      {0xC1, 0xE1, 'a', kAcute},   {0xC2, 0xE2, 'a', kCircumflex},
    {0xC3, 0xE3, 'a', kTilde},      {0xC4, 0xE4, 'a', kDiaeresis}, {0xC5, 0xE5, 'a', kRing},
    {0xC7, 0xE7, 'c', kCedilla},    {0xC8, 0xE8, 'e', kGrave},   {0xC9, 0xE9, 'e', kAcute},
    {0xCA, 0xEA, 'e', kCircumflex}, {0xCB, 0xEB, 'e', kDiaeresis}, {0xCC, 0xEC, 'i', kGrave},
    {0xCD, 0xED, 'i', kAcute},      {0xCE, 0xEE, 'i', kCircumflex}, {0xCF, 0xEF, 'i', kDiaeresis},
    {0xD0, 0xF0, 'd', kStroke},     {0xD1, 0xF1, 'n', kTilde},   {0xD2, 0xF2, 'o', kGrave},
    {0xD3, 0xF3, 'o', kAcute},      {0xD4, 0xF4, 'o', kCircumflex}, {0xD5, 0xF5, 'o', kTilde},
    {0xD6, 0xF6, 'o', kDiaeresis},  {0xD8, 0xF8, 'o', kStroke},  {0xD9, 0xF9, 'u', kGrave},
    {0xDA, 0xFA, 'u', kAcute},      {0xDB, 0xFB, 'u', kCircumflex}, {0xDC, 0xFC, 'u', kDiaeresis},
    {0xDD, 0xFD, 'y', kAcute},      {0x9F, 0xFF, 'y', kDiaeresis}, {0xDE, 0xFE, kThorn, kNoMark},
    {0x8A, 0x9A, 's', kCaron},      {0x8E, 0x9E, 'z', kCaron},   {0, 0x83, 'f', kHook},
    {0, 0xAA, 'a', kOrdinal},       {0, 0xBA, 'o', kOrdinal},    {0, 0xB5, kMu, kNoMark},
};

// Ligatures that expand to two letters without a mark.
struct ExpansionRow {
  unsigned char upper;
  unsigned char lower;
  char first;
  char second;
};
constexpr ExpansionRow kExpansions[] = {
    {0xC6, 0xE6, 'a', 'e'},  // Æ æ
    {0x8C, 0x9C, 'o', 'e'},  // Œ œ
    {0, 0xDF, 's', 's'},     // ß
};

// Digits with a mark: superscripts ¹ ² ³.
struct SuperscriptRow {
  unsigned char byte;
  int digit;
};
constexpr SuperscriptRow kSuperscripts[] = {{0xB9, 1}, {0xB2, 2}, {0xB3, 3}};

struct Element {
  std::uint8_t weight[3];  // indexed by Level
};
struct ByteEntry {
  std::uint8_t count;  // 0 for a byte without weight; kUnset while building
  Element element[2];
};
constexpr std::uint8_t kUnset = 0xFF;
using Table = std::array<ByteEntry, 256>;

struct Builder {
  Table table{};
  bool ok = true;  // every byte set exactly once

  constexpr Builder() {
    for (ByteEntry& entry : table) entry.count = kUnset;
  }
  constexpr void Set(int byte, std::uint8_t count, Element first, Element second = {}) {
    if (table[byte].count != kUnset) ok = false;
    table[byte] = {count, {first, second}};
  }
};

constexpr Builder BuildTable() {
  Builder b;
  for (int byte = 0; byte < 256; ++byte)
    if (IsIgnored(byte)) b.Set(byte, 0, {});
  for (int i = 0; i < kSymbolCount; ++i)
    b.Set(kSymbols[i], 1, {{static_cast<std::uint8_t>(2 + i), kNoMark, kLower}});
  for (int d = 0; d < 10; ++d) b.Set('0' + d, 1, {{DigitPrimary(d), kNoMark, kLower}});
  for (const SuperscriptRow& row : kSuperscripts)
    b.Set(row.byte, 1, {{DigitPrimary(row.digit), kSuperscript, kLower}});
  for (char c = 'a'; c <= 'z'; ++c) {
    b.Set(c, 1, {{LetterPrimary(c), kNoMark, kLower}});
    b.Set(c - 'a' + 'A', 1, {{LetterPrimary(c), kNoMark, kUpper}});
  }
  for (const LetterRow& row : kLetters) {
    if (row.upper != 0) b.Set(row.upper, 1, {{LetterPrimary(row.base), row.mark, kUpper}});
    b.Set(row.lower, 1, {{LetterPrimary(row.base), row.mark, kLower}});
  }
  for (const ExpansionRow& row : kExpansions) {
    const auto set = [&](unsigned char byte, CaseWeight letter_case) {
      b.Set(byte, 2, {{LetterPrimary(row.first), kNoMark, letter_case}},
            {{LetterPrimary(row.second), kNoMark, letter_case}});
    };
    if (row.upper != 0) set(row.upper, kUpper);
    set(row.lower, kLower);
  }
  for (const ByteEntry& entry : b.table)
    if (entry.count == kUnset) b.ok = false;
  return b;
}

constexpr Builder kBuilt = BuildTable();
static_assert(kBuilt.ok, "every byte needs exactly one collation entry");
constexpr const Table& kTable = kBuilt.table;

// A byte's first primary weight is 0 exactly when the byte carries no weight, and else
// above 1, which the comparison uses for a text that has ended (kEnded).
constexpr bool PrimariesLeaveZeroAndOne() {
  for (const ByteEntry& entry : kTable) {
    const std::uint8_t primary = entry.element[0].weight[kPrimary];
    if (entry.count == 0 ? primary != 0 : primary <= 1) return false;
  }
  return true;
}
static_assert(PrimariesLeaveZeroAndOne(), "primary weights must start at 2");

// Walks the weights of one level of a text, skipping bytes without weight.
class Cursor {
 public:
  explicit Cursor(std::string_view text)
      : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

  // Next weight of the level, 0 at the end of the text.
  std::uint8_t Next(Level level) {
    while (p_ != end_) {
      const ByteEntry& entry = kTable[*p_];
      if (sub_ < entry.count) {
        const std::uint8_t weight = entry.element[sub_].weight[level];
        if (++sub_ == entry.count) {
          ++p_;
          sub_ = 0;
        }
        return weight;
      }
      ++p_;  // a byte without weight
    }
    return 0;
  }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
  std::uint8_t sub_ = 0;  // element within the current byte
};

int CompareLevel(std::string_view a, std::string_view b, Level level) {
  Cursor ca(a);
  Cursor cb(b);
  for (;;) {
    const std::uint8_t wa = ca.Next(level);
    const std::uint8_t wb = cb.Next(level);
    if (wa != wb) return wa < wb ? -1 : 1;
    if (wa == 0) return 0;
  }
}

// The first primary weight of a text's rest as far as its first byte tells: 0 (unknown) for
// a byte without weight, kEnded where the text has ended.
constexpr std::uint8_t kEnded = 1;  // below every weight
std::uint8_t LeadingPrimary(unsigned char byte) { return kTable[byte].element[0].weight[kPrimary]; }

// Two texts' rests behind their common byte prefix mostly differ already in the primary
// weight of their first bytes; then that decides, as the primary level outranks the others
// and is compared first. 0 when the rests must be walked.
int OrderOfLeadingPrimaries(std::uint8_t a, std::uint8_t b) {
  if (a == 0 || b == 0 || a == b) return 0;
  return a < b ? -1 : 1;
}

// Two texts' rests behind their common byte prefix, which is not the whole of both.
int CompareRests(std::string_view a, std::string_view b, TextCase mode) {
  const auto leading = [](std::string_view rest) {
    return rest.empty() ? kEnded : LeadingPrimary(static_cast<unsigned char>(rest.front()));
  };
  if (const int r = OrderOfLeadingPrimaries(leading(a), leading(b)); r != 0) return r;
  if (const int r = CompareLevel(a, b, kPrimary); r != 0) return r;
  if (const int r = CompareLevel(a, b, kDiacriticLevel); r != 0) return r;
  if (mode == TextCase::kIgnore) return 0;
  return CompareLevel(a, b, kCaseLevel);
}

// CollateCompareN's rests when their first bytes do not decide. Kept out of line, so that
// the usual comparison saves no registers for it.
[[gnu::noinline]] int CompareBufferedRests(const char* a, const char* b, std::size_t max,
                                           TextCase mode) {
  return CompareRests({a, strnlen(a, max)}, {b, strnlen(b, max)}, mode);
}

// Texts in buffers of at most max bytes, as CollateCompareN takes them.
inline int CompareBufferedTexts(const char* a, const char* b, std::size_t max, TextCase mode) {
  std::size_t common = 0;
  while (common < max && a[common] == b[common] && a[common] != 0) ++common;
  if (common == max || a[common] == b[common]) return 0;  // the same bytes up to both ends
  a += common;
  b += common;
  // Decided by the first differing bytes without measuring the rests (a zero byte ends a text).
  const auto leading = [](char byte) {
    return byte == 0 ? kEnded : LeadingPrimary(static_cast<unsigned char>(byte));
  };
  if (const int r = OrderOfLeadingPrimaries(leading(*a), leading(*b)); r != 0) return r;
  return CompareBufferedRests(a, b, max - common, mode);
}

// Eight bytes of a buffer as one word, for finding the first byte that differs or is zero.
constexpr std::uint64_t kEachByte = 0x0101010101010101u;
std::uint64_t WordAt(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
// 0x80 in each byte of word that is not zero, else 0 (exact: ((x & 0x7F) + 0x7F) | x has
// bit 7 set exactly when the byte x is not zero, and carries into no other byte).
std::uint64_t NonZeroBytes(std::uint64_t word) {
  return (((word & 0x7F * kEachByte) + 0x7F * kEachByte) | word) & 0x80 * kEachByte;
}
// The position in its word of the first (lowest-addressed) byte marked with 0x80.
std::size_t FirstMarkedByte(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
  }
}

}  // namespace

int CollateCompare(std::string_view a, std::string_view b, TextCase mode) {
  // A common byte prefix yields the same elements in both texts at every level.
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  const std::size_t common = static_cast<std::size_t>(ia - a.begin());
  if (ia == a.end() && ib == b.end()) return 0;
  a.remove_prefix(common);
  b.remove_prefix(common);
  return CompareRests(a, b, mode);
}

int CollateCompareN(const char* a, const char* b, std::size_t max, TextCase mode) {
  return CompareBufferedTexts(a, b, max, mode);
}

int CollateCompareFields(const char* a, const char* b, std::size_t length, TextCase mode) {
  // The shared bytes before the first zero, eight at a time: bytes read behind a zero byte
  // lie within the fields and decide nothing.
  std::size_t common = 0;
  for (; common + 8 <= length; common += 8) {
    const std::uint64_t wordA = WordAt(a + common);
    const std::uint64_t stop =
        NonZeroBytes(wordA ^ WordAt(b + common)) | (NonZeroBytes(wordA) ^ 0x80 * kEachByte);
    if (stop != 0) {
      common += FirstMarkedByte(stop);
      break;
    }
  }
  return CompareBufferedTexts(a + common, b + common, length - common, mode);
}

int CollateCompareWindows(std::string_view a, std::string_view b, TextCase mode) {
  return CollateCompare(a, b, mode) + 2;
}

std::string CollationSortKey(std::string_view text, TextCase mode) {
  const int levels = mode == TextCase::kIgnore ? 2 : 3;
  std::string key;
  key.reserve(text.size() * levels + levels);
  for (int level = 0; level < levels; ++level) {
    if (level > 0) key += '\x01';
    for (const char c : text) {
      const ByteEntry& entry = kTable[static_cast<unsigned char>(c)];
      for (int i = 0; i < entry.count; ++i)
        key += static_cast<char>(entry.element[i].weight[level]);
    }
  }
  return key;
}

}  // namespace platform
