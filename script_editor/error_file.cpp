// ErrorFileText: UTF-8 sequences as they are, other bytes as 1252, line ends made one.
#include "script_editor/error_file.h"

#include "platform/text/codepage.h"

namespace morvscript {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (0: none).
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Needs a non-empty text; the loop in ErrorFileText sees to that.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t least = 0;
  char32_t code = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and leads above F4 only codes beyond 10FFFF, so
  // neither is accepted.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Catches what the lead byte alone cannot: E0 80 AF has valid continuation bytes but yields 2F,
  // below the least 800 of three bytes. Surrogates are refused too.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string ErrorFileText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    if (bytes.front() == '\r') {
      text += '\n';
      bytes.remove_prefix(bytes.size() > 1 && bytes[1] == '\n' ? 2 : 1);
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes);
    if (length == 0) {
      // Only one byte is consumed, so the next may start a proper sequence. In a 1252 text ending
      // in E4 67, E4 asks for three bytes, finds two and is converted alone; 67 follows as ASCII.
      text += platform::ToUtf8(platform::CodePage::k1252, bytes.substr(0, 1));
      bytes.remove_prefix(1);
    } else {
      text.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
  return text;
}

}  // namespace morvscript
