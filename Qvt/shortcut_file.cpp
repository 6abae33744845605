// Encoding and decoding of the shortcut file. A record's text is its lines joined by
// CR LF; the writer adds a CR LF after a non-empty text, so a text that ends in a line
// break leaves an empty line before "*eor*" and reads back with its line break.
#include "Qvt/shortcut_file.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEndOfRecord = "*eor*";

// True for "*eor*" with one or more leading stars ("*eor*", "**eor*", ...).
bool LooksLikeEndOfRecord(std::string_view line) {
  const std::size_t stars = line.find_first_not_of('*');
  return stars != 0 && stars != std::string_view::npos && line.substr(stars) == "eor*";
}

// Calls line(text) for each CR-LF-separated line of text; the last line is the rest.
template <typename Line>
void ForEachLine(std::string_view text, Line line) {
  for (;;) {
    const std::size_t end = text.find(kLineEnd);
    if (end == std::string_view::npos) {
      line(text);
      return;
    }
    line(text.substr(0, end));
    text.remove_prefix(end + kLineEnd.size());
  }
}

}  // namespace

std::string EncodeShortcutFile(const ShortcutTexts& texts) {
  std::string file;
  for (const CString& text : texts) {
    if (!text.empty()) {
      ForEachLine(std::string_view(text), [&file](std::string_view line) {
        if (LooksLikeEndOfRecord(line)) file += '*';
        file += line;
        file += kLineEnd;
      });
    }
    file += kEndOfRecord;
    file += kLineEnd;
  }
  return file;
}

int DecodeShortcutFile(std::string_view bytes, ShortcutTexts& texts) {
  int stored = 0;
  CString record;
  bool hasLines = false;
  // A file ends with a line end; the empty rest behind the last one is no line.
  if (bytes.size() >= kLineEnd.size() && bytes.substr(bytes.size() - kLineEnd.size()) == kLineEnd)
    bytes.remove_suffix(kLineEnd.size());
  if (bytes.empty()) return 0;
  ForEachLine(bytes, [&](std::string_view line) {
    if (stored == kShortcutSlots) return;
    if (line == kEndOfRecord) {
      texts[static_cast<std::size_t>(stored++)] = record;
      record.clear();
      hasLines = false;
      return;
    }
    if (LooksLikeEndOfRecord(line)) line.remove_prefix(1);
    if (hasLines) record += kLineEnd;
    record += line;
    hasLines = true;
  });
  return stored;
}
