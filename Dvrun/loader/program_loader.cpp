// Loading and unloading modules by name, module destruction, and finding entries.
#include "Dvrun/loader/program_loader.h"

#include <algorithm>
#include <new>

#include "Dvrun/loader/loader_internal.h"
#include "Dvrun/machine/code_ranges.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/machine.h"
#include "Dvrun/machine/object_registry.h"
#include "Dvrun/machine/script_string.h"
#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/base/sstring.h"
#include "dvcommon/debug_codes.h"

namespace dvrun {
namespace {

using dvcommon::Segment;
using dvcommon::TypeCode;



// Ends a module's loading mark however the load ends.
class LoadingMark {
 public:
  // A refusal throws out of the constructor, so the destructor does not run and the mark set by
  // the outer load of the same name stays until that load ends.
  LoadingMark(ScriptProgram& program, std::string_view name) : program_(program), name_(name) {
    if (!ProgramLists::BeginLoading(program, name)) {
      std::string fault(" : module ");
      fault.append(name).append(" uses itself");
      ThrowMacError(kTextInvalidMacroFile, kErrInvalidMacroFile, fault);
    }
  }
  ~LoadingMark() { ProgramLists::EndLoading(program_, name_); }
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;

 private:
  ScriptProgram& program_;
  std::string name_;
};

// Releases the typed values of one variable entry (strings cleared, records freed).
void ReleaseVariable(SAddr at, const dvcommon::DxVariable& v, const ScriptModule& module) {
  if (v.type == TypeCode::kString) {
    // A text entry stands for one string whatever its count says. An entry of empty strings with
    // count 3 covers the strings at at, at + 8 and at + 16.
    std::int32_t count = v.mode == dvcommon::VariableMode::kStringFromText ? 1 : v.count;
    for (std::int32_t i = 0; i < count; ++i) {
      internal::ReleaseScriptString(*std::launder(reinterpret_cast<SString*>(ArenaPtr(at + static_cast<SAddr>(i) * 8))));
    }
  } else if (v.type == TypeCode::kRecord && v.mode == dvcommon::VariableMode::kConstructEmpty) {
    // The words of a record entry hold the addresses of the records, and the layout tells
    // DeleteRecord what is in them, so the module's layouts must outlive this step.
    auto layout = module.record_layouts.find(v.descriptor_offset);
    if (layout == module.record_layouts.end()) return;
    for (std::int32_t i = 0; i < v.count; ++i) DeleteRecord(GetWord(at + static_cast<SAddr>(i) * 4), *layout->second);
  }
}

// Works on half-built modules too: a base of 0 marks a segment without memory, and variables_built
// counts the finished entries. With 5 entries in the table and 2 built, only entries 0 and 1 are
// released. All values go before any segment is freed.
void FreeSegments(ScriptModule& module) {
  for (std::size_t n = 0; n < module.segment_base.size(); ++n) {
    SAddr base = module.segment_base[n];
    if (base == 0) continue;
    const auto& table = module.variables[n];
    for (std::size_t i = 0; i < module.variables_built[n] && i < table.size(); ++i) {
      ReleaseVariable(base + static_cast<SAddr>(table[i].offset), table[i], module);
    }
  }
  // Layouts were registered under CONST base + offset, so they must be taken out before the loop
  // below sets that base to 0. The same holds for the code range.
  if (module.layouts_registered) {
    for (const auto& [offset, layout] : module.record_layouts) {
      UnregisterRecordLayout(module.SegmentBase(Segment::kConst) + static_cast<SAddr>(offset));
    }
  }
  internal::RemoveCodeRange(module.SegmentBase(Segment::kCode));
  for (std::size_t n = 0; n < module.segment_base.size(); ++n) {
    ArenaFree(module.segment_base[n]);
    module.segment_base[n] = 0;
    module.segment_size[n] = 0;
    module.variables[n].clear();
    module.variables_built[n] = 0;
  }
}

}  // namespace

namespace internal {

void ForgetCallCellsOf(ScriptProgram& program, const ScriptModule& module) {
  auto owned = [&](const CallCellLink& link) { return link.owner == &module; };
  for (ScriptModule* m : program.Modules()) std::erase_if(m->call_cells, owned);
  for (ScriptLibrary* l : program.Libraries()) {
    // A library cell holds the registry id of the export it is bound to. The id is read from the
    // cell itself, so this has to run while the module's segments still exist.
    for (const CallCellLink& link : l->call_cells) {
      if (owned(link)) UnregisterObject(GetWord(link.cell));
    }
    std::erase_if(l->call_cells, owned);
  }
}

// The order matters: used libraries and modules are released first, then names and links, and the
// segments last, because the steps before still read or write words in them.
void DestroyModule(std::unique_ptr<ScriptModule> module) {
  if (module == nullptr) return;
  ScriptProgram& program = *module->program;
  try {
    // The build sets this flag as its last step, so a module that failed on the way is not
    // reported as unloaded.
    if (module->announced) NotifyDebugger(dvdebug::kNoteModuleUnloaded, module.get());
    for (const std::string& name : module->used_libraries) UnloadLibraryForProgram(&program, name);
    module->used_libraries.clear();
    for (const std::string& name : module->used_modules) UnloadModule(&program, name);
    module->used_modules.clear();
  } catch (const std::exception&) {
    // Unloading never fails on its own; a debugger that throws must not keep the
    // module's memory alive.
  }
  // The name tables point at objects that the stores own, so each table is emptied before its
  // store.
  module->entries.Destroy();
  module->entry_store.clear();
  module->debug_names.Destroy();
  module->debug_addresses.clear();
  module->debug_store.clear();
  // Cells of other modules bound to this one's entries are bound again at their next call.
  for (const CallCellLink& link : module->call_cells) PutWord(link.cell, 0);
  module->call_cells.clear();
  // Links to cells inside this module would point into freed memory.
  ForgetCallCellsOf(program, *module);
  ForgetFusedRuns(module->fused_runs);
  module->fused_runs.clear();
  FreeSegments(*module);
}

}  // namespace internal

// Lookup and module name use the shortened key, while the file search gets the full name. When the
// module is loaded already, image, host_callback and read_as are ignored.
ScriptModule* LoadModule(ScriptProgram* program, std::string_view name,
                         std::optional<std::span<const std::uint8_t>> image, CallMeBack* host_callback,
                         std::string_view read_as) {
  std::string_view key = name.substr(0, dvcommon::kMaxNameLength);
  if (ScriptModule* loaded = program->FindModule(key)) {
    ++loaded->use_count;
    return loaded;
  }
  // A module enters the list only after its build, so the lookup above cannot see one still
  // loading. If A uses B and B uses A, the second load of A is stopped here.
  LoadingMark mark(*program, key);
  std::vector<std::uint8_t> file;
  std::span<const std::uint8_t> bytes;
  if (image) {
    bytes = *image;
  } else {
    file = internal::ReadProgramFile(read_as.empty() ? name : read_as);
    bytes = file;
  }
  std::unique_ptr<ScriptModule> module = internal::BuildModule(*program, key, bytes, host_callback);
  module->use_count = 1;
  ScriptModule* raw = module.get();
  ProgramLists::PushModule(*program, std::move(module));
  return raw;
}

void UnloadModule(ScriptProgram* program, std::string_view name) {
  ScriptModule* module = program->FindModule(name.substr(0, dvcommon::kMaxNameLength));
  if (module == nullptr || --module->use_count > 0) return;
  // The module leaves the list before it is destroyed, so searches made during the destruction no
  // longer find it.
  internal::DestroyModule(ProgramLists::TakeModule(*program, module));
}

SAddr FindEntry(ScriptProgram* program, std::string_view name) {
  for (ScriptModule* module : program->Modules()) {
    if (const NamedEntry* entry = module->FindEntry(name)) return entry->address;
  }
  return 0;
}

// Only the exact start address of an entry matches; an address further inside its code gives null.
const NamedEntry* FindEntryAt(ScriptProgram* program, SAddr address) {
  for (ScriptModule* module : program->Modules()) {
    for (const auto& entry : module->entry_store) {
      if (entry->address == address) return entry.get();
    }
  }
  return nullptr;
}

SAddr FindEntryOrFail(ScriptProgram* program, std::string_view name) {
  SAddr entry = FindEntry(program, name);
  if (entry == 0) ThrowMacError(kTextSymbolNotFound, kErrSymbolNotFound, name);
  return entry;
}

SAddr BindDynamicCall(ScriptProgram* program, SAddr cell) {
  const char* name = ArenaPtr(cell + dvcommon::kCallCellNameOffset);
  const ScriptModule* owner = nullptr;
  std::vector<ScriptModule*> modules = program->Modules();
  for (ScriptModule* module : modules) {
    if (module->Holds(cell, 4)) owner = module;
  }
  for (ScriptModule* module : modules) {
    if (const NamedEntry* entry = module->FindEntry(name)) {
      // The link is kept by the module that has the entry, with the cell's own module as owner.
      // Destroying the first sets the cell back to 0; destroying the owner drops the link.
      module->call_cells.push_back(CallCellLink{cell, owner});
      PutWord(cell, entry->address);
      return entry->address;
    }
  }
  ThrowMacError(kTextSymbolNotFound, kErrSymbolNotFound, name);
}

}  // namespace dvrun
