// What a waiting task waits for. An event is linked into the scheduler's list of pending
// events while its task waits on it; the scheduler checks the list at every task switch
// and makes the task ready when the event's check is true.
#pragma once

#include <cstdint>

#include "Dvrun/export.h"
#include "platform/base/clock.h"

namespace dvrun {

class MacTask;

class DVRUN_API TaskEvent {
 public:
  virtual ~TaskEvent() = default;
  // True when the wait is over.
  virtual bool Check() = 0;

  MacTask* task = nullptr;
};

// Over when the monotonic clock reaches the due time.
class DVRUN_API TimerEvent : public TaskEvent {
 public:
  explicit TimerEvent(std::uint64_t due_milliseconds) : due_(due_milliseconds) {}
  bool Check() override { return platform::TickCount64() >= due_; }
  std::uint64_t due() const { return due_; }

 private:
  std::uint64_t due_;
};

}  // namespace dvrun
