// dbus-daemon for a test. "--print-address" writes the address to our pipe once the bus
// listens, so nothing waits a fixed time.
#include "testsupport/session_bus.h"

#include <signal.h>

#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace testsupport {

PrivateSessionBus::PrivateSessionBus() {
  const std::string program = FindProgram("dbus-daemon");
  if (program.empty()) return;
  platform::ProcessOptions options;
  options.pipe_output = true;
  auto child =
      platform::ChildProcess::Start(TiedToThisProcess({program, "--session", "--nofork", "--print-address"}), options);
  if (!child.has_value()) return;
  process_ = std::make_unique<platform::ChildProcess>(std::move(*child));
  std::string line;
  if (process_->ReadOutputLine(&line) && line.find(':') != std::string::npos) address_ = line;
}

PrivateSessionBus::~PrivateSessionBus() {
  if (process_ == nullptr || process_->Ended()) return;
  ::kill(process_->Id(), SIGTERM);
  if (process_->Wait(platform::Milliseconds{10000}) != platform::WaitResult::kSignalled && process_->Kill())
    process_->Wait();
}

}  // namespace testsupport
