// Counters: shared by name, and the wake-up rules of their wait lists. The tasks here
// never run (no run-time thread is started in this program); the ready list's order shows
// whom a change woke.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Dvrun/machine/mac_task.h"
#include "Dvrun/tasks/counters.h"
#include "Dvrun/tasks/scheduler.h"

namespace dvrun {
namespace {

class Counters : public ::testing::Test {
 protected:
  MacTask* Task(const char* name) {
    tasks_.push_back(std::make_unique<MacTask>(nullptr, 4));
    tasks_.back()->name = name;
    SetQueueState(tasks_.back().get(), kQueueWaiting);
    return tasks_.back().get();
  }
  ~Counters() override {
    for (auto& t : tasks_) ForgetTask(t.get());
  }
  std::vector<std::unique_ptr<MacTask>> tasks_;
};

TEST_F(Counters, SharedByName) {
  ScriptCounter* a = OpenCounter("A", 0);
  EXPECT_EQ(OpenCounter("A", 5), a);
  EXPECT_EQ(a->initial, 0);
  ScriptCounter* b = OpenCounter("B", 5);
  EXPECT_NE(b, a);
  ReleaseCounter(a);
  EXPECT_EQ(OpenCounter("A", 7)->initial, 0) << "one open is left";
  ReleaseCounter(a);
  ReleaseCounter(a);
  ScriptCounter* fresh = OpenCounter("A", 7);
  EXPECT_EQ(fresh->initial, 7) << "the last release freed it";
  ReleaseCounter(fresh);
  ReleaseCounter(b);
}

TEST_F(Counters, ChangesWakeTheWaitersWhoseConditionHolds) {
  ScriptCounter* c = OpenCounter("WAKE", 0);
  MacTask* initial = Task("INITIAL");
  MacTask* zero1 = Task("ZERO1");
  MacTask* zero2 = Task("ZERO2");
  MacTask* nonzero1 = Task("NONZERO1");
  MacTask* nonzero2 = Task("NONZERO2");
  WaitOnCounterFor(initial, c, kCounterWaitInitial);
  WaitOnCounterFor(zero1, c, kCounterWaitZero);
  WaitOnCounterFor(zero2, c, kCounterWaitZero);
  WaitOnCounterFor(nonzero1, c, kCounterWaitNonZero);
  WaitOnCounterFor(nonzero2, c, kCounterWaitNonZero);

  CounterSet(c, 2);  // not 0: the first task waiting for that; not the initial value
  EXPECT_EQ(nonzero1->queue_state.load(), kQueueReady);
  EXPECT_EQ(nonzero2->queue_state.load(), kQueueWaiting) << "one task per change";
  CounterAdd(c, -1);
  EXPECT_EQ(initial->queue_state.load(), kQueueWaiting);
  CounterAdd(c, -1);  // back to 0, the initial value: every waiter for either wakes
  EXPECT_EQ(initial->queue_state.load(), kQueueReady);
  EXPECT_EQ(zero1->queue_state.load(), kQueueReady);
  EXPECT_EQ(zero2->queue_state.load(), kQueueReady);
  // Counter wake-ups go to the front of the ready list, the latest first.
  EXPECT_EQ(TaskInfo(),
            "DURVO TASK INFO\r\nACTIVE\r\nINITIAL\r\nZERO2\r\nZERO1\r\nNONZERO2\r\nNONZERO1\r\n");
  ReleaseCounter(c);
}

}  // namespace
}  // namespace dvrun
