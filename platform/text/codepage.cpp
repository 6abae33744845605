// Code page tables and conversions. Both code pages are ASCII in 0x00-0x7F; the tables
// below give the upper halves as Unicode code points, as Windows maps them (1252 with the
// C1 points for its five undefined bytes). Reverse tables and the direct 1252 <-> 850 tables
// are derived from them at compile time, so there is one list per code page to check.
#include "platform/text/codepage.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

using HighHalf = std::array<char16_t, 128>;

// 0x80-0xFF of code page 1252.
constexpr HighHalf kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80 € . ‚ ƒ „ … † ‡
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88 ˆ ‰ Š ‹ Œ . Ž .
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90 . ‘ ’ “ ” • – —
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98 ˜ ™ š › œ . ž Ÿ
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0-FF: Latin-1
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// 0x80-0xFF of code page 850.
constexpr HighHalf kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80 Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88 ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90 É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98 ÿ Ö Ü ø £ Ø × ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0 á í ó ú ñ Ñ ª º
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8 ¿ ® ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0 ░ ▒ ▓ │ ┤ Á Â À
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8 © ╣ ║ ╗ ╝ ¢ ¥ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0 └ ┴ ┬ ├ ─ ┼ ã Ã
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0 ð Ð Ê Ë È ı Í Î
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8 Ï ┘ ┌ █ ▄ ¦ Ì ▀
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0 Ó ß Ô Ò õ Õ µ þ
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8 Þ Ú Û Ù ý Ý ¯ ´
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0 SHY ± ‗ ¾ ¶ § ÷ ¸
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8 ° ¨ · ¹ ³ ² ■ NBSP
};

// Best fits between the two code pages, used only by the direct 1252 <-> 850 conversion
// (UTF-8 input gets "?" for what a code page lacks). A character of one code page that the
// other lacks and that is not listed here becomes "?": "€", "™", "†", "‡", the C1 points
// of 1252's undefined bytes, and 850's shade and block graphics.
struct BestFit {
  char16_t from;
  char16_t to;
};
constexpr BestFit kBestFits[] = {
    // 1252 -> 850
    {0x201A, ','}, {0x201E, '"'}, {0x2026, '.'}, {0x02C6, '^'}, {0x2030, '%'},
    {0x0160, 'S'}, {0x2039, '<'}, {0x0152, 'O'}, {0x017D, 'Z'}, {0x2018, '\''},
    {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'}, {0x2022, 0x00B7}, {0x2013, '-'},
    {0x2014, '-'}, {0x02DC, '~'}, {0x0161, 's'}, {0x203A, '>'}, {0x0153, 'o'},
    {0x017E, 'z'}, {0x0178, 'Y'},
    // 850 -> 1252: dotless i, double low line and the line-drawing characters.
    {0x0131, 'i'}, {0x2017, '_'}, {0x2500, '-'}, {0x2502, '|'}, {0x2550, '='},
    {0x2551, '|'}, {0x250C, '+'}, {0x2510, '+'}, {0x2514, '+'}, {0x2518, '+'},
    {0x251C, '+'}, {0x2524, '+'}, {0x252C, '+'}, {0x2534, '+'}, {0x253C, '+'},
    {0x2554, '+'}, {0x2557, '+'}, {0x255A, '+'}, {0x255D, '+'}, {0x2560, '+'},
    {0x2563, '+'}, {0x2566, '+'}, {0x2569, '+'}, {0x256C, '+'},
};

// Every code point of either upper half lies below this bound; the reverse tables are
// indexed by code point up to it.
constexpr char32_t kReverseLimit = 0x2600;
using ReverseTable = std::array<std::uint8_t, kReverseLimit>;  // 0 = no byte

constexpr ReverseTable BuildReverse(const HighHalf& high) {
  ReverseTable reverse{};
  for (int i = 0; i < 128; ++i) reverse[high[i]] = static_cast<std::uint8_t>(0x80 + i);
  return reverse;
}

constexpr bool HighHalfIsValid(const HighHalf& high) {
  for (int i = 0; i < 128; ++i) {
    if (high[i] < 0x80 || high[i] >= kReverseLimit) return false;
    for (int j = 0; j < i; ++j)
      if (high[i] == high[j]) return false;  // a byte per code point, both ways
  }
  return true;
}
static_assert(HighHalfIsValid(kCp1252High));
static_assert(HighHalfIsValid(kCp850High));

constexpr ReverseTable kCp1252Reverse = BuildReverse(kCp1252High);
constexpr ReverseTable kCp850Reverse = BuildReverse(kCp850High);

constexpr const HighHalf& High(CodePage page) {
  return page == CodePage::k1252 ? kCp1252High : kCp850High;
}
constexpr const ReverseTable& Reverse(CodePage page) {
  return page == CodePage::k1252 ? kCp1252Reverse : kCp850Reverse;
}

constexpr char32_t UnicodeOf(CodePage page, unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{High(page)[byte - 0x80]};
}

constexpr int ByteOf(CodePage page, char32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  if (code_point >= kReverseLimit) return -1;
  const std::uint8_t byte = Reverse(page)[code_point];
  return byte == 0 ? -1 : byte;
}

// Target byte of a direct conversion, and whether it is an exact counterpart.
struct DirectEntry {
  std::uint8_t byte;
  bool exact;
};
using DirectTable = std::array<DirectEntry, 256>;

constexpr DirectTable BuildDirect(CodePage from, CodePage to) {
  DirectTable table{};
  for (int b = 0; b < 256; ++b) {
    const char32_t u = UnicodeOf(from, static_cast<unsigned char>(b));
    int target = ByteOf(to, u);
    const bool exact = target >= 0;
    if (!exact) {
      for (const BestFit& fit : kBestFits)
        if (fit.from == u) target = ByteOf(to, fit.to);
    }
    if (target < 0) target = '?';
    table[b] = {static_cast<std::uint8_t>(target), exact};
  }
  return table;
}

constexpr DirectTable k1252To850 = BuildDirect(CodePage::k1252, CodePage::k850);
constexpr DirectTable k850To1252 = BuildDirect(CodePage::k850, CodePage::k1252);

std::string ConvertDirect(const DirectTable& table, std::string_view text,
                          ConversionReport* report) {
  std::string out(text.size(), '\0');
  std::size_t inexact = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const DirectEntry& entry = table[static_cast<unsigned char>(text[i])];
    out[i] = static_cast<char>(entry.byte);
    if (!entry.exact) ++inexact;
  }
  if (report != nullptr) report->unmappable += inexact;
  return out;
}

void ConvertDirectInPlace(const DirectTable& table, char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])].byte);
}

// Decodes one UTF-8 character at the front of `in` (not empty). On success returns the code
// point and sets `used`; on a malformed sequence returns -1 and sets `used` to the length of
// its maximal bad part (at least 1), as Unicode recommends for replacement.
std::int32_t DecodeUtf8(std::string_view in, std::size_t& used) {
  const auto byte = [&in](std::size_t i) { return static_cast<unsigned char>(in[i]); };
  const unsigned char lead = byte(0);
  used = 1;
  if (lead < 0x80) return lead;
  std::size_t length;
  std::int32_t code_point;
  unsigned char low = 0x80;  // allowed range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return -1;  // continuation byte, overlong lead C0/C1, or F5-FF
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return -1;
    const unsigned char c = byte(i);
    const unsigned char lo = i == 1 ? low : 0x80;
    const unsigned char hi = i == 1 ? high : 0xBF;
    if (c < lo || c > hi) return -1;
    code_point = (code_point << 6) | (c & 0x3F);
    used = i + 1;
  }
  return code_point;
}

}  // namespace

char32_t ToUnicode(CodePage page, unsigned char byte) { return UnicodeOf(page, byte); }

int FromUnicode(CodePage page, char32_t code_point) { return ByteOf(page, code_point); }

void AppendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ToUtf8(CodePage page, std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) AppendUtf8(out, UnicodeOf(page, static_cast<unsigned char>(c)));
  return out;
}

std::string FromUtf8(CodePage page, std::string_view utf8, ConversionReport* report) {
  std::string out;
  out.reserve(utf8.size());
  ConversionReport counts;
  while (!utf8.empty()) {
    std::size_t used = 1;
    const std::int32_t code_point = DecodeUtf8(utf8, used);
    utf8.remove_prefix(used);
    if (code_point < 0) {
      ++counts.invalid;
      out += '?';
      continue;
    }
    const int byte = ByteOf(page, static_cast<char32_t>(code_point));
    if (byte < 0) {
      ++counts.unmappable;
      out += '?';
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (report != nullptr) {
    report->unmappable += counts.unmappable;
    report->invalid += counts.invalid;
  }
  return out;
}

unsigned char Cp1252ToCp850Byte(unsigned char byte) { return k1252To850[byte].byte; }
unsigned char Cp850ToCp1252Byte(unsigned char byte) { return k850To1252[byte].byte; }

std::string Cp1252ToCp850(std::string_view text, ConversionReport* report) {
  return ConvertDirect(k1252To850, text, report);
}

std::string Cp850ToCp1252(std::string_view text, ConversionReport* report) {
  return ConvertDirect(k850To1252, text, report);
}

void Cp1252ToCp850InPlace(char* text, std::size_t n) { ConvertDirectInPlace(k1252To850, text, n); }
void Cp850ToCp1252InPlace(char* text, std::size_t n) { ConvertDirectInPlace(k850To1252, text, n); }

}  // namespace platform
