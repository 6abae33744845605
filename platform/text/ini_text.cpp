// INI text handling on lines. The text is cut at line feeds; a carriage return before
// the line feed belongs to the line end and is ignored when reading, and lines that are
// not changed are written back byte for byte.
#include "platform/text/ini_text.h"

#include "platform/text/char_class_internal.h"

#include <vector>

#include "platform/text/case_map.h"

namespace platform {
namespace {


std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToUpper1252(static_cast<unsigned char>(a[i])) !=
        ToUpper1252(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The text's lines without their line feeds; the last line is empty when the text
// ends with a line feed.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return Trim(line);
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  std::string_view content = Content(line);
  if (content.size() < 2 || content.front() != '[') return std::nullopt;
  std::size_t close = content.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(content.substr(1, close - 1));
}

bool IsComment(std::string_view content) {
  return !content.empty() && (content.front() == ';' || content.front() == '#');
}

// Name and raw value of a "name=value" line.
std::optional<std::pair<std::string_view, std::string_view>> EntryOf(std::string_view line) {
  std::string_view content = Content(line);
  if (content.empty() || IsComment(content) || content.front() == '[') return std::nullopt;
  std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return std::make_pair(Trim(content.substr(0, equals)), Trim(content.substr(equals + 1)));
}

std::string EntryLine(std::string_view name, std::string_view value) {
  bool quote = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                  (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
  std::string line(name);
  line += '=';
  if (quote) line += '"';
  line += value;
  if (quote) line += '"';
  return line;
}

}  // namespace

std::optional<std::string> IniLookup(std::string_view text, std::string_view section,
                                     std::string_view name) {
  bool inside = false;
  for (std::string_view line : Lines(text)) {
    if (auto header = SectionOf(line)) {
      inside = SameName(*header, section);
      continue;
    }
    if (!inside) continue;
    auto entry = EntryOf(line);
    if (!entry || !SameName(entry->first, name)) continue;
    std::string_view value = entry->second;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return std::nullopt;
}

bool IniCanStore(std::string_view section, std::string_view name, std::string_view value) {
  auto has_break = [](std::string_view t) {
    return t.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
  };
  if (has_break(section) || has_break(name) || has_break(value)) return false;
  if (section.empty() || Trim(section) != section || section.find(']') != std::string_view::npos) {
    return false;
  }
  if (name.empty() || Trim(name) != name || name.find('=') != std::string_view::npos) return false;
  return name.front() != '[' && name.front() != ';' && name.front() != '#';
}

std::string IniAssign(std::string_view text, std::string_view section, std::string_view name,
                      std::string_view value) {
  std::vector<std::string_view> lines = Lines(text);
  const std::string new_line = EntryLine(name, value);
  // Position after which a new entry of the section goes: its last entry, or its header.
  std::optional<std::size_t> section_end;
  std::optional<std::size_t> replace;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size() && !replace; ++i) {
    if (auto header = SectionOf(lines[i])) {
      if (section_end) break;  // the first section of that name ends here
      inside = SameName(*header, section);
      if (inside) section_end = i;
      continue;
    }
    if (!inside) continue;
    if (auto entry = EntryOf(lines[i])) {
      if (SameName(entry->first, name)) replace = i;
      section_end = i;
    }
  }

  std::string result;
  auto append_line = [&result](std::string_view line) {
    result.append(line);
    result += '\n';
  };
  const bool ends_with_break = !text.empty() && text.back() == '\n';
  // The empty piece after a final line feed is no line of its own.
  const std::size_t count = text.empty() ? 0 : ends_with_break ? lines.size() - 1 : lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    append_line(replace == i ? std::string_view(new_line) : lines[i]);
    if (!replace && section_end == i) append_line(new_line);
  }
  if (!section_end) {
    if (count > 0 && !Content(lines[count - 1]).empty()) result += '\n';
    result += '[';
    result.append(section);
    result += "]\n";
    append_line(new_line);
  }
  return result;
}

}  // namespace platform
