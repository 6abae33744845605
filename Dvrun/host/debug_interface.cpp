// The debugger's exports. The debugger's walk through an address map keeps the module and
// the position it found last; a module's destruction tells the debugger first (4139), so
// a debugger does not walk on through a map that is gone.
#include "Dvrun/host/debug_interface.h"

#include <map>
#include <mutex>
#include <string>

#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/fused_code.h"
#include "Dvrun/machine/handler_table.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/step_trap.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tasks/scheduler_internal.h"

namespace dvrun {
namespace {

using AddressMap = std::multimap<SAddr, const dvcommon::PAKDebug*>;

// The debugger's walk; a debugger may ask from any of its threads.
std::mutex walk_mu;
const AddressMap* walk_map = nullptr;  // guarded by walk_mu
AddressMap::const_iterator walk_position;  // guarded by walk_mu

bool DebugLookupPossible() {
  MachineState& m = internal::g_machine;
  return m.program != nullptr && m.task != nullptr && m.task != internal::IdleTask();
}

// Loaded code holds handler indices already (not stored opcode words).
bool WordIs(dvcommon::Opcode op) {
  std::uint32_t word = CodeWordUnderTrap(internal::g_machine.ip);
  return (word & kDispatchMask) == HandlerIndexOf(op);
}

}  // namespace

void SetDebugger(CallMeBack* debugger) { internal::g_machine.debugger = debugger; }
void ClearDebugger() { internal::g_machine.debugger = nullptr; }
CallMeBack* GetDebugger() { return internal::g_machine.debugger; }

SAddr* DbgGetIP() { return &internal::g_machine.ip; }
StackVal* DbgGetSP() { return &internal::Cell(internal::g_machine.sp); }
StackVal* DbgGetBP() {
  MacTask* task = internal::g_machine.task;
  if (task == nullptr || task->context_names.empty()) return nullptr;
  return &internal::Cell(internal::g_machine.bp);
}

std::uint32_t DbgSetBreak(SAddr word) {
  // A fused run would step over the break: the run becomes plain code again first.
  UnfuseRunAt(word);
  auto saved = static_cast<std::uint32_t>(internal::LoadWord(word));
  internal::StoreWord(word, static_cast<std::int32_t>(HandlerIndexOf(dvcommon::Opcode::kDBGBREAK)));
  return saved;
}

void DbgClearBreak(SAddr word, std::uint32_t saved) { internal::StoreWord(word, static_cast<std::int32_t>(saved)); }

std::int32_t DbgSingleStep() {
  MachineState& m = internal::g_machine;
  auto word = static_cast<std::uint32_t>(internal::LoadWord(m.ip));
  m.ip += 4;
  HandlerAt(word)();
  if (m.run_state.load() != kRunStateRunning) TaskSwitch();
  return m.run_state.load();
}

bool DbgIsCall() { return WordIs(dvcommon::Opcode::kCALL) || WordIs(dvcommon::Opcode::kCALLDYNAMIC); }
bool DbgIsLine() { return WordIs(dvcommon::Opcode::kLINENUMBER); }
bool DbgIsReturn() { return WordIs(dvcommon::Opcode::kRETURN); }

void DbgTaskSwitchOff() { internal::g_machine.switch_off.fetch_add(1); }
void DbgTaskSwitchOn() { internal::g_machine.switch_off.fetch_sub(1); }

const dvcommon::PAKDebug* DbgGetDebugInfo(const char* name) {
  if (!DebugLookupPossible() || name == nullptr) return nullptr;
  MacTask* task = internal::g_machine.task;
  std::string prefix;
  if (!task->context_names.empty()) prefix = std::string(ArenaPtr(task->context_names.back())) + ":";
  const std::string candidates[] = {"STACK:" + prefix + name, std::string("DATA:") + name,
                                    std::string("GLOBAL:") + name, std::string("EXTERN:") + name};
  std::vector<ScriptModule*> modules = internal::g_machine.program->Modules();
  for (const std::string& qualified : candidates) {
    for (ScriptModule* module : modules) {
      if (const dvcommon::PAKDebug* record = module->FindDebugRecord(qualified)) return record;
    }
  }
  return nullptr;
}

const dvcommon::PAKDebug* DbgGetBreakPointInfo(const char* qualified_name) {
  if (!DebugLookupPossible() || qualified_name == nullptr) return nullptr;
  for (ScriptModule* module : internal::g_machine.program->Modules()) {
    if (const dvcommon::PAKDebug* record = module->FindDebugRecord(qualified_name)) return record;
  }
  return nullptr;
}

const dvcommon::PAKDebug* DbgGetBreakPointInfo(SAddr address) {
  if (!DebugLookupPossible()) return nullptr;
  for (ScriptModule* module : internal::g_machine.program->Modules()) {
    auto found = module->debug_addresses.find(address);
    if (found == module->debug_addresses.end()) continue;
    // find gives any record of that address; the walk starts at the first one loaded.
    found = module->debug_addresses.lower_bound(address);
    const std::lock_guard<std::mutex> lock(walk_mu);
    walk_map = &module->debug_addresses;
    walk_position = found;
    return found->second;
  }
  return nullptr;
}

bool DbgProgramHasLineRecords() {
  if (!DebugLookupPossible()) return false;
  for (ScriptModule* module : internal::g_machine.program->Modules()) {
    if (module->has_line_records) return true;
  }
  return false;
}

const dvcommon::PAKDebug* DbgNextAddress() {
  const std::lock_guard<std::mutex> lock(walk_mu);
  if (walk_map == nullptr || walk_position == walk_map->end()) return nullptr;
  ++walk_position;
  return walk_position == walk_map->end() ? nullptr : walk_position->second;
}

}  // namespace dvrun
