// Events over std::mutex and std::condition_variable.
//
// Each waiting thread owns one EventWaiter (mutex, condition, "fired" slot) and enters
// it in the waiter list of every event it waits on. An event releases a waiter by
// writing its own index into the waiter's slot, under the waiter's mutex; a slot that
// is already written (released by another event, or withdrawn after a time-out) is
// skipped. So a waiter is released at most once, and an auto-reset signal is never
// spent on a thread that has already left.
//
// Lock order: an event's mutex, then a waiter's mutex. The waiter removes itself from
// the lists only while holding each event's mutex, so an event never touches a waiter
// that has gone.
#include "platform/processes/event.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <condition_variable>

#include "platform/base/last_error.h"

namespace platform {
namespace detail {

struct EventWaiter {
  static constexpr int kNotFired = -1;
  static constexpr int kWithdrawn = -2;

  std::mutex mutex;
  std::condition_variable released;
  int fired = kNotFired;  // guarded by mutex: index of the releasing event or kWithdrawn
};

}  // namespace detail

using detail::EventWaiter;

Event::Event(EventMode mode, bool initially_set) : mode_(mode), signalled_(initially_set) {}

Event::~Event() { assert(waiters_.empty()); }

bool Event::ReleaseOneLocked() {
  for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
    std::lock_guard<std::mutex> lock(it->waiter->mutex);
    if (it->waiter->fired != EventWaiter::kNotFired) continue;
    it->waiter->fired = it->index;
    it->waiter->released.notify_one();
    waiters_.erase(it);
    return true;
  }
  return false;
}

void Event::ReleaseAllLocked() {
  for (const Registration& registration : waiters_) {
    std::lock_guard<std::mutex> lock(registration.waiter->mutex);
    if (registration.waiter->fired != EventWaiter::kNotFired) continue;
    registration.waiter->fired = registration.index;
    registration.waiter->released.notify_one();
  }
  waiters_.clear();
}

void Event::Set() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mode_ == EventMode::kManualReset) {
    signalled_ = true;
    ReleaseAllLocked();
  } else if (!ReleaseOneLocked()) {
    signalled_ = true;
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
}

void Event::Pulse() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mode_ == EventMode::kManualReset) {
    ReleaseAllLocked();
  } else {
    ReleaseOneLocked();
  }
  signalled_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return signalled_;
}

std::size_t Event::WaitingThreads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiters_.size();
}

WaitResult Event::Wait(Milliseconds timeout) {
  Event* self = this;
  return WaitForAnyEvent(std::span<Event* const>(&self, 1), timeout) == kWaitTimedOut
             ? WaitResult::kTimedOut
             : WaitResult::kSignalled;
}

int WaitForAnyEvent(std::span<Event* const> events, Milliseconds timeout) {
  if (events.empty()) {
    SetLastError(EINVAL);  // nothing could ever release the caller
    return kWaitTimedOut;
  }
  // The deadline is fixed before anything else, so time spent registering counts.
  const bool unlimited = timeout == kInfinite;
  const auto deadline = unlimited ? std::chrono::steady_clock::time_point::max()
                                  : std::chrono::steady_clock::now() + timeout;
  EventWaiter waiter;
  std::size_t registered = 0;
  bool released = false;
  for (std::size_t i = 0; i < events.size() && !released; ++i) {
    Event& event = *events[i];
    std::lock_guard<std::mutex> event_lock(event.mutex_);
    {
      std::lock_guard<std::mutex> waiter_lock(waiter.mutex);
      if (waiter.fired != EventWaiter::kNotFired) {
        released = true;  // an event registered earlier released us meanwhile
        break;
      }
      if (event.signalled_) {
        waiter.fired = static_cast<int>(i);
        if (event.mode_ == EventMode::kAutoReset) event.signalled_ = false;
        released = true;
        break;
      }
    }
    event.waiters_.push_back({&waiter, static_cast<int>(i)});
    registered = i + 1;
  }

  int result;
  {
    std::unique_lock<std::mutex> lock(waiter.mutex);
    auto fired = [&] { return waiter.fired != EventWaiter::kNotFired; };
    if (unlimited) {
      waiter.released.wait(lock, fired);
    } else if (!waiter.released.wait_until(lock, deadline, fired)) {
      waiter.fired = EventWaiter::kWithdrawn;
    }
    result = waiter.fired == EventWaiter::kWithdrawn ? kWaitTimedOut : waiter.fired;
  }

  for (std::size_t i = 0; i < registered; ++i) {
    Event& event = *events[i];
    std::lock_guard<std::mutex> event_lock(event.mutex_);
    std::erase_if(event.waiters_,
                  [&](const Event::Registration& r) { return r.waiter == &waiter; });
  }
  return result;
}

}  // namespace platform
