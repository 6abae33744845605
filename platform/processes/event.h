// Events in the manner of Windows events: manual-reset (stays set until Reset, releases
// every waiter) or auto-reset (releases one waiter and resets itself). Pulse releases
// the threads waiting at that moment (all of them for manual reset, one for auto reset)
// and leaves the event reset; a thread that starts waiting afterwards is not released.
// All members are thread-safe. Destroying an event that threads wait on is an error.
#pragma once

#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

#include "platform/export.h"
#include "platform/processes/wait.h"

namespace platform {

namespace detail {
struct EventWaiter;
}

enum class EventMode { kManualReset, kAutoReset };

class PLATFORM_API Event {
 public:
  explicit Event(EventMode mode, bool initially_set = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  void Pulse();
  // Whether the event is set now (for tests and diagnostics; the answer may be stale).
  bool IsSet() const;
  // Threads waiting on the event now (for tests that must know a thread has begun to wait).
  std::size_t WaitingThreads() const;

  // Waits until the event releases the caller or the time-out passes. Consumes the
  // signal of an auto-reset event.
  WaitResult Wait(Milliseconds timeout = kInfinite);

 private:
  friend PLATFORM_API int WaitForAnyEvent(std::span<Event* const>, Milliseconds);

  struct Registration {
    detail::EventWaiter* waiter;
    int index;  // the event's position in that waiter's list
  };

  bool ReleaseOneLocked();
  void ReleaseAllLocked();

  const EventMode mode_;
  mutable std::mutex mutex_;
  bool signalled_;                       // guarded by mutex_
  std::vector<Registration> waiters_;    // guarded by mutex_, in order of arrival
};

// Result of WaitForAnyEvent when the time-out passed first.
inline constexpr int kWaitTimedOut = -1;

// Waits until one of the events releases the caller; returns its index in events, or
// kWaitTimedOut. When several are set already, the first of them in the list wins and
// only its signal is consumed. An empty list gives kWaitTimedOut at once (LastError
// EINVAL).
PLATFORM_API int WaitForAnyEvent(std::span<Event* const> events, Milliseconds timeout = kInfinite);

}  // namespace platform
