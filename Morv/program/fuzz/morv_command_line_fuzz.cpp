// Fuzz target for the designer's command line: the input's words (the program path first)
// are read as the designer reads them at its start, and the whole input as a Windows-style
// command line for its program folder. A program folder is the start of the program path
// (or of the line's first word) and ends in a separator; the files are the words after
// the program path. A crash or a broken rule is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Morv/program/morv_command_line.h"
#include "Qvtcom/fuzz/fuzz_words.h"

namespace {

bool IsFolderOf(const std::string& folder, std::string_view path) {
  return folder.empty() || (path.starts_with(folder) && (folder.back() == '/' || folder.back() == '\\'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = qvtfuzz::SplitWords(data, size);
  const morvprog::MorvCommandLine command = morvprog::ParseMorvCommandLine(words);
  if (words.empty()) {
    if (command.help || !command.programFolder.empty() || !command.files.empty()) std::abort();
  } else {
    if (!IsFolderOf(command.programFolder, words.front())) std::abort();
    if (!std::equal(command.files.begin(), command.files.end(), words.begin() + 1, words.end())) std::abort();
  }
  std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string folder = morvprog::ProgramFolderOf(line);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (!line.empty() && line.front() == '"') line.remove_prefix(1);
  if (!IsFolderOf(folder, line)) std::abort();
  return 0;
}
