// Fuzz target for dvw's command line: the input's words (the program path first) are read
// as the workbench reads them at its start. At most twenty script arguments; the document
// is one of the words after the program path; a start with automation runs nothing. A
// crash or a broken rule is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Dvw/dvw_command_line.h"
#include "Qvtcom/fuzz/fuzz_words.h"
#include "script_editor/script_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = qvtfuzz::SplitWords(data, size);
  const DvwCommandLine command = ParseDvwCommandLine(words);
  if (command.arguments.size() > morvscript::kScriptArgumentCount) std::abort();
  if (command.automation && command.started_with_arguments) std::abort();
  if (!command.document.empty() && std::find(words.begin() + (words.empty() ? 0 : 1), words.end(),
                                             command.document) == words.end())
    std::abort();
  for (const std::string& argument : command.arguments)
    if (argument.empty()) std::abort();
  return 0;
}
