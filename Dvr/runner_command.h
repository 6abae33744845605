// dvr's command line: options are read as long as a word is one (dvcommon/console_words.h:
// an absolute path is a file name, an unknown option is passed over); the first other word
// is the program file, and the words after it are the script's further command arguments.
// Words are 1252 text; reading them has no effect of its own: what the runner prints (the
// usage) comes back as notices in the order of their words.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dvr {

// The run time's command arguments: 0 is the program, 1..19 the words after it.
inline constexpr std::size_t kRunnerMaxArgs = 20;

struct RunnerNotice {
  enum class Kind { kUsage };
  Kind kind = Kind::kUsage;
};

struct RunnerCommand {
  bool pause = false;  // "/P"
  bool debug = false;  // "/D[:name]"
  std::string run_function = "MacMain";
  std::string debug_function = "MacMain";
  std::vector<RunnerNotice> notices;
  std::optional<std::string> program;  // as typed; none: nothing is run
  std::vector<std::string> arguments;  // after the program, at most kRunnerMaxArgs - 1
};

// The words after the runner's own name.
RunnerCommand ParseRunnerCommand(const std::vector<std::string>& words);

// The word in capitals (1252), as options and module names are compared.
std::string RunnerUpper(const std::string& word);

}  // namespace dvr
