// The process's counters in one list under the scheduler's state-list lock, which also
// guards the ready and waiting lists that a change or a wait moves tasks between.
#include "Dvrun/tasks/counters.h"

#include <mutex>

#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine.h"
#include "Dvrun/tasks/scheduler_internal.h"

namespace dvrun {

// Keeps named counters and moves tasks on and off their wait lists. Opening finds or creates a
// counter and counts the open; the last release deletes it. A change stores the value and wakes
// waiting tasks under the state-list lock, then asks for a switch once the lock is free. A wait
// puts the task on one list and notes that list in the task, so that whoever ends the wait can
// take it off again.
class CounterAccess {
 public:
  static std::int32_t& Opens(ScriptCounter& c) { return c.opens; }
  static std::list<MacTask*>& Waiters(ScriptCounter& c, std::int32_t list) {
    return c.waiters[static_cast<std::size_t>(list)];
  }
};

namespace {

// The open counters, the newest first (state-list lock).
std::list<ScriptCounter*>& OpenCounters() {
  static std::list<ScriptCounter*> counters;
  return counters;
}

void ChangeCounter(ScriptCounter* counter, std::int32_t value) {
  {
    std::lock_guard<std::mutex> st(internal::StateListLock());
    counter->value = value;
    auto wake_first = [&](int list) {
      auto& waiters = CounterAccess::Waiters(*counter, list);
      if (!waiters.empty()) internal::WakeLocked(waiters.front());
    };
    // Waking must take the task off this list, through LeaveCounterLocked, or the loop would never
    // end.
    auto wake_all = [&](int list) {
      auto& waiters = CounterAccess::Waiters(*counter, list);
      while (!waiters.empty()) internal::WakeLocked(waiters.front());
    };
    // Two independent choices, so one change can wake from two lists: with initial 3, a change to
    // 0 wakes all of list 0 and the first of list 3.
    if (value != 0) {
      wake_first(kCounterWaitNonZero);
    } else {
      wake_all(kCounterWaitZero);
    }
    if (value == counter->initial) {
      wake_all(kCounterWaitInitial);
    } else {
      wake_first(kCounterWaitNotInitial);
    }
  }
  RequestSwitch();
}

}  // namespace

namespace internal {

void LeaveCounterLocked(MacTask* task) {
  if (task->counter == nullptr) return;
  CounterAccess::Waiters(*task->counter, task->counter_list).remove(task);
  task->counter = nullptr;
}

}  // namespace internal

ScriptCounter* OpenCounter(std::string_view name, std::int32_t initial) {
  std::lock_guard<std::mutex> st(internal::StateListLock());
  for (ScriptCounter* c : OpenCounters()) {
    if (c->name == name) {
      // The counter found keeps its value and initial value; the argument is ignored.
      ++CounterAccess::Opens(*c);
      return c;
    }
  }
  auto* c = new ScriptCounter;
  c->name = std::string(name.substr(0, 63));
  c->value = c->initial = initial;
  CounterAccess::Opens(*c) = 1;
  OpenCounters().push_front(c);
  return c;
}

void ReleaseCounter(ScriptCounter* counter) {
  std::lock_guard<std::mutex> st(internal::StateListLock());
  if (--CounterAccess::Opens(*counter) > 0) return;
  // Tasks still listed lose their pointer, so that a later LeaveCounterLocked does not touch the
  // deleted counter.
  for (int list = 0; list < 5; ++list) {
    for (MacTask* t : CounterAccess::Waiters(*counter, list)) t->counter = nullptr;
  }
  OpenCounters().remove(counter);
  delete counter;
}

void CounterAdd(ScriptCounter* counter, std::int32_t delta) {
  // Unsigned addition wraps without undefined overflow: 2147483647 plus 1 gives -2147483648.
  ChangeCounter(counter, static_cast<std::int32_t>(static_cast<std::uint32_t>(counter->value) +
                                                   static_cast<std::uint32_t>(delta)));
}

void CounterSet(ScriptCounter* counter, std::int32_t value) { ChangeCounter(counter, value); }

void WaitOnCounter(ScriptCounter* counter, std::int32_t list) { WaitOnCounterFor(Machine().task, counter, list); }

void WaitOnCounterFor(MacTask* task, ScriptCounter* counter, std::int32_t list) {
  if (task == nullptr || task->is_idle() || list < 0 || list > 4) return;
  if (task->critical_depth > 0) ThrowMacError("Wait inside CRITICAL", internal::kWaitInCriticalCode);
  {
    std::lock_guard<std::mutex> st(internal::StateListLock());
    // A task can note only one list, so it must leave the old one first.
    internal::LeaveCounterLocked(task);
    // A task that is to end waits no more: the end asked for its switch already.
    if (task->requested_state.load() == kRequestEnd) return;
    CounterAccess::Waiters(*counter, list).push_back(task);
    task->counter = counter;
    task->counter_list = list;
    internal::ReadyToWaitingLocked(task);
  }
  internal::RequestUnlessEnding(task, kRequestWait);
  // For a task other than the current one, the caller goes on without a switch.
  if (task == Machine().task) RequestSwitch();
}

}  // namespace dvrun
