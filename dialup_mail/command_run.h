// Runs one configured command: the command line is split by the Windows rules into an
// argument vector and started without a shell, its standard input gets the given bytes
// (then ends), and it runs at most for the time limit; a command still running then is
// killed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace dvras {

struct CommandOutcome {
  enum class Kind { kNotStarted, kTimedOut, kEnded };
  Kind kind = Kind::kNotStarted;
  int exit_code = -1;  // valid for kEnded

  bool Succeeded() const { return kind == Kind::kEnded && exit_code == 0; }
};

CommandOutcome RunCommandLine(std::string_view command_line, std::string_view input,
                              std::chrono::milliseconds limit);

// The same for an argument vector that is already split.
CommandOutcome RunArguments(const std::vector<std::string>& argv, std::string_view input,
                            std::chrono::milliseconds limit);

}  // namespace dvras
