// Counters: named 32-bit values that tasks wait on, shared by name within the process.
// A task waits in one of the counter's lists: 0 for the value 0, 1 for a value other
// than 0, 2 for the initial value, 3 for any other value. After every change the counter
// wakes the first task of list 1 (value not 0) or every task of list 0 (value 0), and
// every task of list 2 (value = initial) or the first of list 3 (otherwise); a woken task
// goes to the front of the ready list. Counters and their wait lists belong to the
// scheduler's state-list lock.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "Dvrun/export.h"

namespace dvrun {

class MacTask;

class DVRUN_API ScriptCounter {
 public:
  std::string name;  // at most 63 characters
  std::int32_t value = 0;
  std::int32_t initial = 0;

 private:
  friend class CounterAccess;
  std::int32_t opens = 0;  // OpenCounter calls not yet released
  std::list<MacTask*> waiters[5];
};

enum CounterWait : std::int32_t {
  kCounterWaitZero = 0,
  kCounterWaitNonZero = 1,
  kCounterWaitInitial = 2,
  kCounterWaitNotInitial = 3,
};

// The counter of that name (exact comparison), or a new one with value and initial value
// `initial`. Each open is released once; the last release frees the counter.
DVRUN_API ScriptCounter* OpenCounter(std::string_view name, std::int32_t initial);
DVRUN_API void ReleaseCounter(ScriptCounter* counter);
// Changes the value (adds `delta`, or sets it) and wakes the tasks whose wait is over.
DVRUN_API void CounterAdd(ScriptCounter* counter, std::int32_t delta);
DVRUN_API void CounterSet(ScriptCounter* counter, std::int32_t value);
// The task (the current one for WaitOnCounter) waits in list `list` of the counter.
DVRUN_API void WaitOnCounter(ScriptCounter* counter, std::int32_t list);
DVRUN_API void WaitOnCounterFor(MacTask* task, ScriptCounter* counter, std::int32_t list);

namespace internal {
// Takes the task out of the wait list of its counter, if it waits on one. The scheduler
// calls it whenever a task's wait ends. REQUIRES: the state-list lock.
void LeaveCounterLocked(MacTask* task);
}  // namespace internal

}  // namespace dvrun
