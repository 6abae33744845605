// Xvfb for a test. "-displayfd 1" makes the server choose a free display itself and write
// its number to our pipe once it listens, so nothing guesses a number or sleeps.
#include "testsupport/x_server.h"

#include <signal.h>

#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace testsupport {

std::string PrivateXServer::Program() { return FindProgram("Xvfb"); }

PrivateXServer::PrivateXServer() {
  const std::string program = Program();
  if (program.empty()) return;
  platform::ProcessOptions options;
  options.pipe_output = true;
  auto child = platform::ChildProcess::Start(
      TiedToThisProcess({program, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}),
      options);
  if (!child.has_value()) return;
  process_ = std::make_unique<platform::ChildProcess>(std::move(*child));
  // The first line is the display number; the end of the output means the server gave up.
  std::string line;
  if (process_->ReadOutputLine(&line) && !line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
    display_ = ":" + line;
}

PrivateXServer::~PrivateXServer() {
  if (process_ == nullptr || process_->Ended()) return;
  // SIGTERM lets the server remove its lock file and socket; a server that does not
  // end in time is killed.
  ::kill(process_->Id(), SIGTERM);
  if (process_->Wait(platform::Milliseconds{10000}) != platform::WaitResult::kSignalled && process_->Kill())
    process_->Wait();
}

}  // namespace testsupport
