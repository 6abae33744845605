// Fuzz target for dvc's command line: the input's words (after the program name) are read
// as the compiler reads them. The sources are the words after the options, at most one
// step comes from each option word, an unknown option is a word, and the output folder is
// the end of a word. A crash or a broken rule is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Qvtcom/fuzz/fuzz_words.h"
#include "console_compiler/compiler_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = qvtfuzz::SplitWords(data, size);
  const dvc::CompilerCommand command = dvc::ParseCompilerCommand(words);
  if (command.sources.size() > words.size()) std::abort();
  const std::size_t options = words.size() - command.sources.size();
  if (!std::equal(command.sources.begin(), command.sources.end(), words.begin() + static_cast<std::ptrdiff_t>(options)))
    std::abort();
  if (command.steps.size() > options) std::abort();
  auto ends_an_option = [&](const std::string& text) {
    return std::any_of(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(options),
                       [&](const std::string& word) { return word.ends_with(text); });
  };
  for (const dvc::CompilerStep& step : command.steps) {
    if (step.kind == dvc::CompilerStep::Kind::kUsage && step.name) std::abort();
  }
  if (command.output_path && !ends_an_option(*command.output_path)) std::abort();
  return 0;
}
