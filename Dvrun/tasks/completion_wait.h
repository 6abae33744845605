// Waits of host threads for the run time: the completion of a task or of a synchronous
// call, and the end of the switch away from a task. A host whose thread serves events of
// its own (a window thread that the script may ask for a window while the thread waits)
// registers a pump for that thread; every such wait then keeps calling it until the wait
// is over, so a script that needs the waiting thread never deadlocks.
#pragma once

#include <atomic>
#include <functional>

#include "Dvrun/export.h"
#include "platform/processes/event.h"

namespace dvrun {

// The pump of the calling thread's waits (empty: the thread blocks). The pump should do
// one round of the thread's own work and return; it is called about every millisecond.
// Answers the pump it replaces, so that a host that sets one for a while can put the
// previous one back.
DVRUN_API std::function<void()> SetHostWaitPump(std::function<void()> pump);

// Waits until `event` is set, pumping when the calling thread has a pump.
DVRUN_API void WaitPumping(platform::Event& event);

// What a host waits on until a task or a synchronous call has ended.
class DVRUN_API CompletionWait {
 public:
  void Signal() {
    done_.store(true);
    event_.Set();
  }
  bool Done() const { return done_.load(); }
  void Wait() { WaitPumping(event_); }

 private:
  std::atomic<bool> done_{false};
  platform::Event event_{platform::EventMode::kManualReset};
};

}  // namespace dvrun
