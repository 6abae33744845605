// The run gate's lock: never destroyed, since a run-time thread left inside a host's
// call-back at the process's end still holds it.
#include "Dvrun/machine/run_gate.h"

namespace dvrun {

namespace {

std::recursive_mutex& RunLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

}  // namespace

RunGate::RunGate() : held_(RunLock()) {}

RunGate::RunGate(std::try_to_lock_t) : held_(RunLock(), std::try_to_lock) {}

RunGate::~RunGate() = default;

}  // namespace dvrun
