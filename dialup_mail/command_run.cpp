#include "dialup_mail/command_run.h"

#include <optional>
#include <thread>

#include "platform/processes/process.h"
#include "platform/text/command_line.h"

namespace dvras {

CommandOutcome RunArguments(const std::vector<std::string>& argv, std::string_view input,
                            std::chrono::milliseconds limit) {
  CommandOutcome outcome;
  if (argv.empty()) return outcome;
  platform::ProcessOptions options;
  options.pipe_input = true;
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(argv, options);
  if (!child) return outcome;
  // The input is written by a thread of its own, so that a command that stops reading
  // still ends at its limit: killing it breaks the pipe and ends the write. A command
  // that does not read its input at all ends it early; that is no failure of ours.
  // The writer only uses the input side of the child, the waiter only the process side.
  platform::ChildProcess* running = &*child;
  std::thread writer([running, input] {
    if (!input.empty()) (void)running->WriteInput(input);
    running->CloseInput();
  });
  platform::WaitResult waited = child->Wait(limit);
  if (waited != platform::WaitResult::kSignalled) {
    (void)child->Kill();
    (void)child->Wait();
    writer.join();
    outcome.kind = CommandOutcome::Kind::kTimedOut;
    return outcome;
  }
  writer.join();
  outcome.kind = CommandOutcome::Kind::kEnded;
  outcome.exit_code = child->ExitCode();
  return outcome;
}

CommandOutcome RunCommandLine(std::string_view command_line, std::string_view input,
                              std::chrono::milliseconds limit) {
  return RunArguments(platform::SplitCommandLine(command_line), input, limit);
}

}  // namespace dvras
