// 1252 <-> UTF-8 for file names. 0x00-0x7F and 0xA0-0xFF are the Unicode code points of
// the same value; 0x80-0x9F take the table below.
#include <array>
#include <cstdint>

#include "platform/case_map.h"
#include "platform/name_coding_internal.h"

namespace platform {
namespace {

// Code points of 0x80-0x9F; the undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D keep their value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : char32_t{byte};
}

bool ByteOf(char32_t cp, unsigned char* byte) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    *byte = static_cast<unsigned char>(cp);
    return true;
  }
  for (unsigned i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) {
      *byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {  // every code point of 1252 lies below 0x10000
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at text[*i]; false on a malformed or over-long sequence.
bool NextCodePoint(std::string_view text, std::size_t* i, char32_t* cp) {
  const auto lead = static_cast<unsigned char>(text[*i]);
  int extra = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    *cp = lead;
    ++*i;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  if (*i + extra >= text.size()) return false;  // sequence cut off
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[*i + k]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum) return false;
  *cp = value;
  *i += extra + 1;
  return true;
}

}  // namespace

std::string NameToUtf8(std::string_view name1252) {
  std::string out;
  out.reserve(name1252.size());
  for (char c : name1252) AppendUtf8(CodePointOf(static_cast<unsigned char>(c)), &out);
  return out;
}

bool NameFromUtf8(std::string_view utf8, std::string* name1252) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    unsigned char byte = 0;
    if (!NextCodePoint(utf8, &i, &cp) || !ByteOf(cp, &byte)) return false;
    out.push_back(static_cast<char>(byte));
  }
  *name1252 = std::move(out);
  return true;
}

bool NamesEqualIgnoringCase(std::string_view a1252, std::string_view b1252) {
  if (a1252.size() != b1252.size()) return false;
  for (std::size_t i = 0; i < a1252.size(); ++i) {
    if (ToUpper1252(static_cast<unsigned char>(a1252[i])) !=
        ToUpper1252(static_cast<unsigned char>(b1252[i])))
      return false;
  }
  return true;
}

}  // namespace platform
