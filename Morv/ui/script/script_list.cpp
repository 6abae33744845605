/*
 * Reads and writes the script list as groups of four text lines and works out which program file
 * and function an entry stands for. Loading goes through ParseScriptList and saving through
 * WriteScriptList, so both must keep the same order of fields.
 */
#include "Morv/ui/script/script_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/files/read_plain_file.h"
#include "platform/files/replace_file.h"

namespace morvscript {

std::vector<ScriptListEntry> ParseScriptList(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // Removes one CR at most, so files with LF or CR LF endings give the same lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // An LF at the very end leaves no bytes and so adds no empty line: "a\nb\n" gives two lines,
    // as does "a\nb".
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
  }
  std::vector<ScriptListEntry> entries;
  // Takes whole groups of four: with 6 lines, i = 0 passes (4 <= 6) and i = 4 fails (8 <= 6), so
  // one entry results and two lines are dropped.
  for (std::size_t i = 0; i + 4 <= lines.size(); i += 4) {
    entries.push_back({lines[i], lines[i + 1], lines[i + 2], lines[i + 3]});
  }
  return entries;
}

std::string WriteScriptList(const std::vector<ScriptListEntry>& entries) {
  std::string bytes;
  for (const ScriptListEntry& entry : entries) {
    // An empty field still writes its line, which keeps the groups aligned. A field must not
    // contain a line break, or the later lines would shift.
    for (const std::string* line : {&entry.description, &entry.program, &entry.function, &entry.commandLine}) {
      bytes += *line;
      bytes += "\r\n";
    }
  }
  return bytes;
}

std::vector<ScriptListEntry> LoadScriptList(const std::string& path) {
  // A short list: a plain file only, of bounded size.
  constexpr std::int64_t kLongestList = 1024 * 1024;
  std::string bytes;
  if (!platform::ReadPlainFile(path, kLongestList, &bytes).ok()) return {};
  return ParseScriptList(bytes);
}

bool SaveScriptList(const std::string& path, const std::vector<ScriptListEntry>& entries) {
  // A complete new file in the old one's place, so a failed write loses no entry.
  return platform::ReplaceFileContents(path, WriteScriptList(entries)).ok();
}

std::string ScriptProgramPath(const std::string& programFolder, const std::string& program) {
  const bool hasFolder = program.find_first_of(":\\/") != std::string::npos;
  // Joined without a separator, so programFolder has to end with one: "/prog/" and "calc" give
  // "/prog/calc", and then "/prog/calc.DX".
  std::string path = hasFolder ? program : programFolder + program;
  // Measures the joined path, not the bare program name; the check also keeps the three-character
  // slice below within the string.
  if (path.size() > 3) {
    std::string last(path.end() - 3, path.end());
    std::transform(last.begin(), last.end(), last.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (last != ".DX") path += ".DX";
  }
  return path;
}

std::string ScriptFunction(const ScriptListEntry& entry) {
  return entry.function.empty() ? kDefaultScriptFunction : entry.function;
}

}  // namespace morvscript
