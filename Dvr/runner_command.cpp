// Options keep the function names they carry in the letters typed; everything else is
// compared in capitals.
#include "Dvr/runner_command.h"

#include "Qvtcom/base/sstring.h"
#include "dvcommon/console_words.h"

namespace dvr {

namespace {

// Applies one option word (as typed).
void ApplyRunnerOption(const std::string& word, RunnerCommand& command) {
  const std::string option = RunnerUpper(word);
  if (option == "/P") {
    command.pause = true;
  } else if (option == "/?" || option == "/H") {
    command.notices.push_back({RunnerNotice::Kind::kUsage});
  } else if (option.size() > 3 && option.starts_with("/R")) {
    // The name begins behind the third character: /R:Main gives Main. A bare /R or /R: is too
    // short for this branch and leaves MacMain.
    command.run_function = word.substr(3);
  } else if (option.starts_with("/D")) {
    // /D or /D: alone still turns debugging on, with MacMain as the function.
    command.debug = true;
    if (option.size() > 3) command.debug_function = word.substr(3);
  }
}

}  // namespace

std::string RunnerUpper(const std::string& word) {
  SString upper(word.c_str(), static_cast<int>(word.size()));
  upper.ToUpper();
  return std::string(upper.View());
}

RunnerCommand ParseRunnerCommand(const std::vector<std::string>& words) {
  RunnerCommand command;
  std::size_t first = 0;
  for (; first < words.size(); ++first) {
    const std::string& word = words[first];
    const dvcommon::ConsoleWord kind = dvcommon::ClassifyConsoleWord(RunnerUpper(word), false);
    // The first file name ends the options for good: in /P PROG /P the second /P is an argument
    // for the script.
    if (kind == dvcommon::ConsoleWord::kFileName) break;
    if (kind == dvcommon::ConsoleWord::kHelp) {
      command.notices.push_back({RunnerNotice::Kind::kUsage});
    } else if (kind == dvcommon::ConsoleWord::kOption) {
      ApplyRunnerOption(word, command);
    }
  }
  if (first == words.size()) return command;
  command.program = words[first];
  // The + 1 counts the program, which takes argument 0. Of 25 words after it, 19 are kept and the
  // other six are dropped without a notice.
  for (std::size_t i = first + 1; i < words.size() && command.arguments.size() + 1 < kRunnerMaxArgs; ++i)
    command.arguments.push_back(words[i]);
  return command;
}

}  // namespace dvr
