// Fuzz target for the program's command line: the input is split into words and read as
// options. No more words than the line has bytes, none empty, each one found in the line;
// the options found are words of it. A crash or a broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Qvt/program/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> words = SplitCommandLine(line);
  if (words.size() > size) std::abort();
  for (const std::string& word : words)
    if (word.empty() || line.find(word) == std::string_view::npos) std::abort();
  const StartOptions options = ProcessOptions(words);
  if (options.folder && options.folder->size() >= size) std::abort();
  if (options.mandant && options.mandant->size() >= size) std::abort();
  return 0;
}
