// Host waits with the thread's own pump.
#include "Dvrun/tasks/completion_wait.h"

#include <utility>

namespace dvrun {

namespace {
// Keeps a waiting host thread serving its own work through a pump held per thread.
thread_local std::function<void()> host_wait_pump;
}  // namespace

std::function<void()> SetHostWaitPump(std::function<void()> pump) {
  std::function<void()> previous = std::move(host_wait_pump);
  host_wait_pump = std::move(pump);
  return previous;
}

void WaitPumping(platform::Event& event) {
  // With a pump, the loop below calls it after each 1 ms timeout; an event already set skips it.
  if (!host_wait_pump) {
    event.Wait();
    return;
  }
  while (event.Wait(platform::Milliseconds(1)) != platform::WaitResult::kSignalled) host_wait_pump();
}

}  // namespace dvrun
