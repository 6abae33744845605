// A stop request (SIGTERM, SIGINT) that the program's event loop takes is honoured there,
// with the windows closed as a person closes them. A main thread busy elsewhere (a long
// load, a call that waits) would hold the request back without end; the deadline ends the
// process instead, as the signal's own default action would, once the loop has not taken
// a request within the grace time.
//
// One thread of its own waits for the requests. Requested() is safe inside a signal
// handler; Taken() may be called on any thread.
#pragma once

#include <chrono>
#include <memory>

#include "platform/export.h"

namespace platform {

class PLATFORM_API StopDeadline {
 public:
  StopDeadline(int signal_number, std::chrono::milliseconds grace);
  ~StopDeadline();  // the deadline's thread ends; a request not yet taken is dropped
  StopDeadline(const StopDeadline&) = delete;
  StopDeadline& operator=(const StopDeadline&) = delete;

  // A request came: unless Taken() follows within the grace time, the process ends by
  // the signal. Async-signal-safe.
  void Requested();
  // The event loop took every request that came so far.
  void Taken();

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace platform
