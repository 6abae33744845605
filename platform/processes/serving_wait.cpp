// WaitServing: with a serving waiter the event is watched (IsSet) from the waiter's loop
// and its signal then taken with a zero wait, which also settles an auto-reset event that
// another waiter took first (the loop then goes on).
#include "platform/processes/serving_wait.h"

#include <chrono>

namespace platform {

namespace {

thread_local ServingWaiter serving_waiter = nullptr;

}  // namespace

void SetServingWaiterForThisThread(ServingWaiter waiter) { serving_waiter = waiter; }

WaitResult WaitServing(Event& event, Milliseconds timeout) {
  if (serving_waiter == nullptr) return event.Wait(timeout);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    Milliseconds left = timeout;
    if (timeout != kInfinite) {
      auto spent = std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start);
      if (spent >= timeout) return event.Wait(Milliseconds(0));
      left = timeout - spent;
    }
    if (!serving_waiter([&event] { return event.IsSet(); }, left)) return event.Wait(Milliseconds(0));
    if (event.Wait(Milliseconds(0)) == WaitResult::kSignalled) return WaitResult::kSignalled;
  }
}

}  // namespace platform
