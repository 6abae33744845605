// Field and text helpers of text_fields.h. Blanks are code 32 only, as in the database's
// blank-padded fields; letter case here is plain ASCII.
#include "Qvtcom/base/text_fields.h"

#include <cstdint>
#include <cstring>

// A null text counts as empty, as does one made of blanks alone.
int empty(const char* text) {
  if (!text) return 1;
  for (; *text; ++text)
    if (*text != ' ') return 0;
  return 1;
}

// Reads at most n characters and stops at the first that is neither digit nor minus, so a leading
// blank gives 0. A minus counts wherever it stands: "12-" gives -12.
int midival(const char* text, int n) {
  // Unsigned arithmetic: an overlong field wraps like the 32-bit original instead of
  // overflowing.
  uint32_t value = 0;
  bool negative = false;
  for (int i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<uint32_t>(c - '0');
    } else {
      break;
    }
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Returns a pointer into text, not a copy; n <= 0 gives the closing zero.
const char* right(const char* text, int n) {
  const size_t len = std::strlen(text);
  if (n < 0) n = 0;
  return len <= static_cast<size_t>(n) ? text : text + len - static_cast<size_t>(n);
}

char* right(char* text, int n) {
  return const_cast<char*>(right(static_cast<const char*>(text), n));
}

// dest needs width + 1 bytes. The source is read for at most width characters, so it needs no zero
// within them.
char* leftbound(char* dest, const char* source, int width) {
  if (width < 0) width = 0;
  const auto w = static_cast<size_t>(width);
  size_t len;
  if (dest == source) {
    len = strnlen(dest, w);
  } else {
    len = strnlen(source, w);
    std::memmove(dest, source, len);
  }
  std::memset(dest + len, ' ', w - len);
  dest[w] = '\0';
  return dest;
}

char* rightbound(char* dest, const char* source, int width) {
  if (width < 0) width = 0;
  const auto w = static_cast<size_t>(width);
  const size_t len = std::strlen(source);
  if (len >= w) {
    std::memmove(dest, source + len - w, w);
  } else {
    // The text moves before the blanks are written, since source may be dest: "42" at width 5 goes
    // to offset 3, then offsets 0 to 2 are filled.
    std::memmove(dest + w - len, source, len);
    std::memset(dest, ' ', w - len);
  }
  dest[w] = '\0';
  return dest;
}

char* rtrim(char* dest, const char* source) {
  size_t len = std::strlen(source);
  while (len > 0 && source[len - 1] == ' ') --len;
  if (dest != source) std::memmove(dest, source, len);
  dest[len] = '\0';
  return dest;
}

// Replaces inner and trailing blanks as well as leading ones: "1 2" becomes "102".
void fillnull(char* text) {
  for (; *text; ++text)
    if (*text == ' ') *text = '0';
}

char* upper(char* text) {
  for (char* p = text; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  return text;
}

char* lower(char* text) {
  for (char* p = text; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  return text;
}

// Writes no zero, so the field keeps its length and the characters around the text. An odd blank
// falls on the right: 4 characters in 7 start at offset 1.
void center(char* field, const char* text) {
  const size_t field_len = std::strlen(field);
  const size_t text_len = std::strlen(text);
  if (field_len < text_len) return;
  std::memcpy(field + (field_len - text_len) / 2, text, text_len);
}

// dest may need twice the source length plus one. Dropping each "\r" first keeps an existing
// "\r\n" from gaining a second one.
int LFToCRLF(const char* source, char* dest) {
  int written = 0;
  for (; *source; ++source) {
    if (*source == '\r') continue;
    if (*source == '\n') dest[written++] = '\r';
    dest[written++] = *source;
  }
  dest[written] = '\0';
  return written;
}

int FindExtension(const char* name) {
  if (!name) return -1;
  // Index 0 is not examined, so ".cfg" has no extension; in "a.b\c" the backslash is met before
  // the dot and ends the search.
  for (size_t i = std::strlen(name); i >= 1; --i) {
    const char c = name[i];
    if (c == '\\' || c == '/' || c == ':') return -1;
    if (c == '.') return static_cast<int>(i);
  }
  return -1;
}
