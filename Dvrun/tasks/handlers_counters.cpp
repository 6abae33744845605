// Handlers of the counter instructions: named process-wide counters in Counter rows, their
// changes and the waits on them (counters.h). A woken task goes on after the instruction
// without testing the value again.
#include <cstdint>
#include <string>

#include "Dvrun/machine/builtin_call.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/tasks/counters.h"
#include "Dvrun/tasks/handle_table.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

// Turns counter instructions into calls on a counter found through its handle row, whose lookup
// throws for a bad range or kind. Open, close, get and set take their operands from a BuiltinCall;
// the stepping and waiting instructions read the row number from the accumulator. A row holds one
// open of its counter, given back by closing or, when the task leaves the row behind, by the
// releaser.
ScriptCounter* CounterOfRow(std::int32_t row) {
  return static_cast<ScriptCounter*>(Handles().GetHandle(row, kHandleCounter));
}

ScriptCounter* AccumulatorCounter() { return CounterOfRow(Accumulator().integer); }

const bool kCounterReleaserSet = [] {
  Handles().SetReleaser(kHandleCounter, [](void* object) { ReleaseCounter(static_cast<ScriptCounter*>(object)); });
  return true;
}();

// Changes the counter by `delta`, then waits in `list` unless the value is as wanted.
void CounterStepAndWait(std::int32_t delta, bool wait_for_zero) {
  ScriptCounter* counter = AccumulatorCounter();
  // The value is tested after the step: from 1, a step of -1 gives 0, so a wait for zero is
  // skipped, while a wait for non-zero begins.
  CounterAdd(counter, delta);
  if (wait_for_zero && counter->value != 0) WaitOnCounter(counter, kCounterWaitZero);
  if (!wait_for_zero && counter->value == 0) WaitOnCounter(counter, kCounterWaitNonZero);
}

}  // namespace

template <> void Run<Opcode::kCNTOPEN>() {
  (void)kCounterReleaserSet;
  BuiltinCall call(2);
  const SString& name = call.arg(1).string();
  ScriptCounter* counter = OpenCounter(std::string(name.View()), call.arg(2).integer);
  // Cleared only after the open, because name refers to this same argument.
  call.arg(1).string().Clear();
  try {
    call.result().integer = Handles().AllocHandleOf(counter, kHandleCounter);
  } catch (...) {
    // With no row to hold it, the open just counted would never be released.
    ReleaseCounter(counter);
    throw;
  }
}

template <> void Run<Opcode::kCNTCLOSE>() {
  BuiltinCall call(1, false);
  std::int32_t row = call.arg(1).integer;
  // Fetched before the row is freed, since freeing clears the row's object; a wrong kind throws
  // before anything changes.
  ScriptCounter* counter = CounterOfRow(row);
  Handles().FreeHandle(row, kHandleCounter);
  ReleaseCounter(counter);
}

template <> void Run<Opcode::kCNTGET>() {
  BuiltinCall call(1);
  call.result().integer = CounterOfRow(call.arg(1).integer)->value;
}

template <> void Run<Opcode::kCNTSET>() {
  BuiltinCall call(2, false);
  CounterSet(CounterOfRow(call.arg(1).integer), call.arg(2).integer);
}

template <> void Run<Opcode::kCNTINC>() { CounterAdd(AccumulatorCounter(), 1); }
template <> void Run<Opcode::kCNTDEC>() { CounterAdd(AccumulatorCounter(), -1); }
template <> void Run<Opcode::kCNTIWZ>() { CounterStepAndWait(1, true); }
template <> void Run<Opcode::kCNTDWZ>() { CounterStepAndWait(-1, true); }
template <> void Run<Opcode::kCNTIWNZ>() { CounterStepAndWait(1, false); }
template <> void Run<Opcode::kCNTDWNZ>() { CounterStepAndWait(-1, false); }

template <> void Run<Opcode::kCNTWZ>() {
  ScriptCounter* counter = AccumulatorCounter();
  // WaitOnCounter does not look at the value, so without this test the task would wait although
  // the counter is already 0.
  if (counter->value != 0) WaitOnCounter(counter, kCounterWaitZero);
}
template <> void Run<Opcode::kCNTWNZ>() {
  ScriptCounter* counter = AccumulatorCounter();
  if (counter->value == 0) WaitOnCounter(counter, kCounterWaitNonZero);
}
template <> void Run<Opcode::kCNTWI>() {
  ScriptCounter* counter = AccumulatorCounter();
  // The initial value comes from the open that created the counter; a later open with another
  // number does not move it.
  if (counter->value != counter->initial) WaitOnCounter(counter, kCounterWaitInitial);
}
template <> void Run<Opcode::kCNTWNI>() {
  ScriptCounter* counter = AccumulatorCounter();
  if (counter->value == counter->initial) WaitOnCounter(counter, kCounterWaitNotInitial);
}

}  // namespace dvrun::internal
