// The step trap: one patched address and the handler index saved from it.
#include "Dvrun/machine/step_trap.h"

#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/machine_internal.h"

namespace dvrun {
namespace {

constexpr int kCodeStepped = 4140;  // debugger

SAddr patched_at = 0;
std::uint32_t saved_index = 0;

bool HoldsTrap(SAddr at) {
  return (static_cast<std::uint32_t>(internal::LoadWord(at)) & kDispatchMask) == kStepTrapIndex;
}

void Restore() {
  if (patched_at != 0 && HoldsTrap(patched_at)) internal::StoreWord(patched_at, static_cast<std::int32_t>(saved_index));
  patched_at = 0;
}

}  // namespace

void SSTOn() {
  SAddr at = internal::g_machine.ip;
  if (HoldsTrap(at)) return;
  Restore();
  saved_index = static_cast<std::uint32_t>(internal::LoadWord(at));
  patched_at = at;
  internal::StoreWord(at, static_cast<std::int32_t>(kStepTrapIndex));
}

bool SSTOff() {
  if (patched_at == 0 || !HoldsTrap(patched_at)) return false;
  Restore();
  return true;
}

std::uint32_t CodeWordUnderTrap(SAddr at) {
  if (patched_at == at && HoldsTrap(at)) return saved_index;
  return static_cast<std::uint32_t>(internal::LoadWord(at));
}

void SetCodeWordUnderTrap(SAddr at, std::uint32_t word) {
  if (patched_at == at && HoldsTrap(at)) {
    saved_index = word;
  } else {
    internal::StoreWord(at, static_cast<std::int32_t>(word));
  }
}

namespace internal {

void StepTrapHandler() {
  std::uint32_t index = saved_index;
  try {
    kDispatchTable[index & kDispatchMask]();
  } catch (...) {
    // The step ends with the instruction's failure; its word must not stay patched.
    Restore();
    throw;
  }
  Restore();
  SSTOn();
  NotifyDebugger(kCodeStepped, reinterpret_cast<void*>(static_cast<std::uintptr_t>(g_machine.ip)));
}

}  // namespace internal
}  // namespace dvrun
