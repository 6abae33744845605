// Fuzz target for dvr's command line: the input's words (after the program name) are read
// as the runner reads them. The program is one of the words and the arguments follow it,
// at most nineteen; function names are the ends of words; an unknown option is a word. A
// crash or a broken rule is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Dvr/runner_command.h"
#include "Qvtcom/fuzz/fuzz_words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = qvtfuzz::SplitWords(data, size);
  const dvr::RunnerCommand command = dvr::ParseRunnerCommand(words);
  auto ends_a_word = [&](const std::string& text) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) { return word.ends_with(text); });
  };
  if (command.notices.size() > words.size()) std::abort();
  if (command.run_function != "MacMain" && !ends_a_word(command.run_function)) std::abort();
  if (command.debug_function != "MacMain" && !ends_a_word(command.debug_function)) std::abort();
  if (!command.program) {
    if (!command.arguments.empty()) std::abort();
    return 0;
  }
  const auto at = std::find(words.begin(), words.end(), *command.program);
  if (at == words.end() || command.arguments.size() + 1 > dvr::kRunnerMaxArgs) std::abort();
  const auto after = static_cast<std::size_t>(words.end() - at - 1);
  if (command.arguments.size() != std::min(after, dvr::kRunnerMaxArgs - 1)) std::abort();
  if (!std::equal(command.arguments.begin(), command.arguments.end(), at + 1)) std::abort();
  return 0;
}
