// The step trap: one patched address and the handler index saved from it, both kept in
// the machine's state.
#include "Dvrun/machine/step_trap.h"

#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/machine_internal.h"
#include "dvcommon/debug_codes.h"

namespace dvrun {
namespace {


// The trap lives in the machine's state: the run-time thread, or the debugger while it is stopped.
SAddr& TrapAt() { return internal::g_machine.step_trap_at; }
std::uint32_t& TrapSaved() { return internal::g_machine.step_trap_saved; }

bool HoldsTrap(SAddr at) {
  return (static_cast<std::uint32_t>(internal::LoadWord(at)) & kDispatchMask) == kStepTrapIndex;
}

void Restore() {
  if (TrapAt() != 0 && HoldsTrap(TrapAt())) internal::StoreWord(TrapAt(), static_cast<std::int32_t>(TrapSaved()));
  TrapAt() = 0;
}

}  // namespace

void SSTOn() {
  SAddr at = internal::g_machine.ip;
  if (HoldsTrap(at)) return;
  Restore();
  TrapSaved() = static_cast<std::uint32_t>(internal::LoadWord(at));
  TrapAt() = at;
  internal::StoreWord(at, static_cast<std::int32_t>(kStepTrapIndex));
}

bool SSTOff() {
  if (TrapAt() == 0 || !HoldsTrap(TrapAt())) return false;
  Restore();
  return true;
}

std::uint32_t CodeWordUnderTrap(SAddr at) {
  if (TrapAt() == at && HoldsTrap(at)) return TrapSaved();
  return static_cast<std::uint32_t>(internal::LoadWord(at));
}

void SetCodeWordUnderTrap(SAddr at, std::uint32_t word) {
  if (TrapAt() == at && HoldsTrap(at)) {
    TrapSaved() = word;
  } else {
    internal::StoreWord(at, static_cast<std::int32_t>(word));
  }
}

namespace internal {

void StepTrapHandler() {
  std::uint32_t index = TrapSaved();
  try {
    kDispatchTable[index & kDispatchMask]();
  } catch (...) {
    // The step ends with the instruction's failure; its word must not stay patched.
    Restore();
    throw;
  }
  Restore();
  SSTOn();
  NotifyDebugger(dvdebug::kNoteStepped, reinterpret_cast<void*>(static_cast<std::uintptr_t>(g_machine.ip)));
}

}  // namespace internal
}  // namespace dvrun
