// Fuzz target for the Service program's command line: the input's words (without the
// program name) are read as the program reads its arguments. A command takes its table,
// file, symbol files, sources and reload value from the words; a refusal says why. A
// crash or a broken rule is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Qvtcom/fuzz/fuzz_words.h"
#include "service_host/service_options.h"

namespace {

bool IsWord(const std::vector<std::string>& words, const std::string& text) {
  return std::find(words.begin(), words.end(), text) != words.end();
}

bool WithinAWord(const std::vector<std::string>& words, const std::string& text) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& word) { return word.find(text) != std::string::npos; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = qvtfuzz::SplitWords(data, size);
  std::string error;
  const std::optional<service::ServiceCommand> command = service::ParseServiceCommand(words, &error);
  if (!command) {
    if (error.empty() || words.empty()) std::abort();
    return 0;
  }
  if (words.empty() && command->action != service::Action::kWindow) std::abort();
  for (const std::string* value : {&command->table, &command->file, &command->symbols,
                                   &command->extended_symbols, &command->text_symbols})
    if (!value->empty() && !IsWord(words, *value)) std::abort();
  if (command->action == service::Action::kUpdate && command->sources.empty()) std::abort();
  for (const std::string& source : command->sources)
    if (!IsWord(words, source)) std::abort();
  if (command->reload && !WithinAWord(words, *command->reload)) std::abort();
  return 0;
}
