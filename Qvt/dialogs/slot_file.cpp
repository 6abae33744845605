#include "Qvt/dialogs/slot_file.h"

#include <fstream>

#include "platform/files/file.h"
#include "platform/files/native_path.h"
#include "platform/files/replace_file.h"

namespace {

// Slot files stay small: ten lines of 255 bytes and their breaks.
constexpr std::size_t kSlotFileReadLimit = 64 * 1024;

std::string OneLine(std::string_view text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      line += kSlotLineBreak;
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  return line;
}

}  // namespace

SlotTexts DecodeSlotFile(std::string_view text) {
  SlotTexts texts;
  for (std::string& slot : texts) {
    if (text.empty()) break;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, std::min(end, kSlotTextLimit));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A file saved with CR LF line ends; a lone CR inside counts as a line break.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (char c : line) {
      if (c == kSlotLineBreak || c == '\r') {
        slot += "\r\n";
      } else {
        slot += c;
      }
    }
  }
  return texts;
}

std::string EncodeSlotFile(const SlotTexts& texts) {
  std::string text;
  for (const std::string& slot : texts) text += OneLine(slot) + "\n";
  return text;
}

SlotTexts ReadSlotFile(const std::string& path) {
  // Only a plain file: a device would never end, a fifo never begin.
  platform::File file;
  if (!file.Open(path, platform::OpenOptions{.plain_only = true}).ok()) return {};
  std::string text(kSlotFileReadLimit, '\0');
  std::size_t got = 0;
  if (!file.ReadAt(0, text.data(), text.size(), &got).ok()) return {};
  text.resize(got);
  return DecodeSlotFile(text);
}

bool WriteSlotFile(const std::string& path, const SlotTexts& texts) {
  return platform::ReplaceFileContents(path, EncodeSlotFile(texts)).ok();
}
