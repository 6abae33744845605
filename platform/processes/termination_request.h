// A request to end the program (SIGTERM, as a desktop session or a service manager ends
// its programs) turned into something an event loop can watch: the signal handler only
// writes one byte into a pipe, the one kind of work that is safe inside a handler, and
// the loop sees the pipe's read end become readable.
//
// One TerminationRequests at a time in the process; it puts the previous handling back
// when it goes. Create, watch and destroy it on one thread (the event loop's); the
// handler may run on any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/export.h"

namespace platform {

class StopDeadline;

class PLATFORM_API TerminationRequests {
 public:
  // With a grace time above zero a request that the loop has not taken within it ends
  // the process as SIGTERM's default action does (platform/processes/stop_deadline.h):
  // a loop held up by a long load or a waiting call does not keep the program alive.
  explicit TerminationRequests(std::chrono::milliseconds grace = std::chrono::milliseconds(0));
  ~TerminationRequests();
  TerminationRequests(const TerminationRequests&) = delete;
  TerminationRequests& operator=(const TerminationRequests&) = delete;

  // Whether the handler is installed (false when the pipe could not be made: requests
  // then end the program as before).
  bool Installed() const;
  // The handle an event loop's socket notifier watches for reading; -1 when not installed.
  std::intptr_t WatchedHandle() const;
  // Empties the pipe once the loop has seen it readable; answers whether a request came.
  bool Take();

 private:
  struct Installation;
  std::unique_ptr<StopDeadline> deadline_;
  std::unique_ptr<Installation> installation_;
};

}  // namespace platform
