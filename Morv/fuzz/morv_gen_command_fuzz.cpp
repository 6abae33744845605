// Fuzz target for morv-gen's command line: the input's words (after the program name) are
// read as morv-gen reads them. A command is one of help, a conversion with its files, a
// document, or a source and a program with a title; its values are words; a refusal says
// why. A crash or a broken rule is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Morv/gen/morv_gen_command.h"
#include "Qvtcom/fuzz/fuzz_words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = qvtfuzz::SplitWords(data, size);
  std::string error;
  const std::optional<morvgen::MorvGenCommand> command = morvgen::ParseMorvGenCommand(words, &error);
  if (!command) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (command->help) return 0;
  auto is_word = [&](const std::string& text) { return std::find(words.begin(), words.end(), text) != words.end(); };
  if (command->convert) {
    if (command->files.empty() || !command->document.empty()) std::abort();
    for (const std::string& file : command->files)
      if (!is_word(file)) std::abort();
    return 0;
  }
  if (!command->files.empty()) std::abort();
  if (!command->document.empty()) {
    if (!is_word(command->document) || !command->source.empty() || !command->output.empty()) std::abort();
    return 0;
  }
  if (!is_word(command->source) || !is_word(command->output)) std::abort();
  if (!is_word(command->title) && command->output.find(command->title) == std::string::npos) std::abort();
  return 0;
}
