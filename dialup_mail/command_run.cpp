#include "dialup_mail/command_run.h"

#include <optional>

#include "platform/command_line.h"
#include "platform/process.h"

namespace dvras {

CommandOutcome RunArguments(const std::vector<std::string>& argv, std::string_view input,
                            std::chrono::milliseconds limit) {
  CommandOutcome outcome;
  if (argv.empty()) return outcome;
  platform::ProcessOptions options;
  options.pipe_input = true;
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(argv, options);
  if (!child) return outcome;
  // A command that does not read its input ends it early; that is no failure of ours.
  if (!input.empty()) (void)child->WriteInput(input);
  child->CloseInput();
  platform::WaitResult waited = child->Wait(limit);
  if (waited != platform::WaitResult::kSignalled) {
    (void)child->Kill();
    (void)child->Wait();
    outcome.kind = CommandOutcome::Kind::kTimedOut;
    return outcome;
  }
  outcome.kind = CommandOutcome::Kind::kEnded;
  outcome.exit_code = child->ExitCode();
  return outcome;
}

CommandOutcome RunCommandLine(std::string_view command_line, std::string_view input,
                              std::chrono::milliseconds limit) {
  return RunArguments(platform::SplitCommandLine(command_line), input, limit);
}

}  // namespace dvras
