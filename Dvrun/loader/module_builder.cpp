// Building a module from a checked image. Order: used modules and libraries (they must be
// loaded before this module's function imports can be found), the imports that ask the
// host or other modules (so that a missing symbol fails before anything is allocated),
// then the segment copies, relocations, typed variables, GLOBAL variables and patch
// places, named entries, debug records, and last the turn of every instruction word into
// its handler index. A failure on the way hands the half-built module to DestroyModule,
// which releases exactly what was built.
#include <cstring>
#include <new>
#include <string>

#include "Dvrun/loader/load_plan.h"
#include "Dvrun/loader/loader_internal.h"
#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/shared_variables.h"
#include "Dvrun/machine/code_ranges.h"
#include "Dvrun/machine/fused_code.h"
#include "Dvrun/machine/handler_table.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/machine.h"
#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/base/sstring.h"
#include "dvcommon/debug_codes.h"
#include "dvcommon/dx_const.h"
#include "dvcommon/dx_reader.h"
#include "dvcommon/host_codes.h"

namespace dvrun::internal {
namespace {

using dvcommon::DxProgram;
using dvcommon::ImportKind;
using dvcommon::Segment;
using dvcommon::TypeCode;


std::size_t Index(Segment s) { return static_cast<std::size_t>(s); }


class ModuleBuild {
 public:
  ModuleBuild(ScriptProgram& program, ScriptModule& module, const DxProgram& dx, LoadPlan plan)
      : program_(program), module_(module), dx_(dx), plan_(std::move(plan)) {}

  void Run() {
    LoadUsedModules();
    LoadLibraries();
    std::vector<SAddr> addresses = ResolveOutsideImports();
    CopySegments();
    Relocate();
    TakeLayouts();
    BuildVariables();
    PatchImports(addresses);
    EnterEntries();
    BindDebugRecords();
    ThreadCode();
    NotifyDebugger(dvdebug::kNoteModuleLoaded, &module_);
    module_.announced = true;
  }

 private:
  SAddr Base(Segment s) const { return module_.segment_base[Index(s)]; }

  void LoadUsedModules() {
    for (const std::string& name : dx_.modules) {
      LoadModule(&program_, name, std::nullopt, program_.host_callback());
      module_.used_modules.push_front(name);
    }
  }

  void LoadLibraries() {
    for (const std::string& name : dx_.libraries) {
      LoadLibraryForProgram(&program_, name);
      module_.used_libraries.push_front(name);
    }
  }

  // EXTERN variables from the host, functions from the modules loaded so far; GLOBALs
  // come later, once nothing else can fail. 0 for the GLOBALs here.
  std::vector<SAddr> ResolveOutsideImports() {
    std::vector<SAddr> addresses(dx_.imports.size(), 0);
    for (std::size_t i = 0; i < dx_.imports.size(); ++i) {
      const dvcommon::DxImport& import = dx_.imports[i];
      if (import.kind == ImportKind::kExtern) {
        addresses[i] = AskHost(import);
      } else if (import.kind == ImportKind::kFunction) {
        addresses[i] = FindEntryOrFail(&program_, import.name);
      }
    }
    return addresses;
  }

  // The host answers with the address of its cell or field value, which must lie in the
  // script arena (scripts reach it through 32-bit addresses).
  SAddr AskHost(const dvcommon::DxImport& import) const {
    std::uint8_t payload[dvcommon::kImportPlacesOffset] = {};
    qvtcom::PutFixedText(payload, dvcommon::kNameSize, import.name);
    qvtcom::PutI32(payload + dvcommon::kImportTypeOffset, static_cast<std::int32_t>(import.type));
    qvtcom::PutI32(payload + dvcommon::kImportKindOffset, static_cast<std::int32_t>(import.kind));
    qvtcom::PutI32(payload + dvcommon::kImportSizeOffset, import.size);
    qvtcom::PutI32(payload + dvcommon::kImportCountOffset, import.count);
    intptr_t answer = 0;
    if (module_.host != nullptr) {
      int code = import.type == TypeCode::kDbField ? hostcode::kField : hostcode::kVariable;
      answer = module_.host->Call(code, payload, nullptr);
    }
    const void* cell = reinterpret_cast<const void*>(answer);
    std::size_t size = import.size > 0 ? static_cast<std::size_t>(import.size) : 1;
    if (answer == 0 || !ArenaContains(cell, size) || ArenaAddr(cell) == 0) {
      ThrowMacError(kTextSymbolNotFound, kErrSymbolNotFound, import.name);
    }
    return ArenaAddr(cell);
  }

  void CopySegments() {
    for (int n = dvcommon::kFirstSegment; n <= dvcommon::kLastSegment; ++n) {
      auto s = static_cast<Segment>(n);
      if (!dvcommon::SegmentHasImage(s)) continue;
      const std::vector<std::uint8_t>& bytes = dx_.segment(s).bytes;
      SAddr base = ArenaAlloc(static_cast<std::uint32_t>(bytes.size()));
      if (!bytes.empty()) std::memcpy(ArenaPtr(base), bytes.data(), bytes.size());
      module_.segment_base[Index(s)] = base;
      module_.segment_size[Index(s)] = static_cast<std::uint32_t>(bytes.size());
      if (s == Segment::kCode) internal::AddCodeRange(base, static_cast<std::uint32_t>(bytes.size()));
    }
  }

  // Applied in stored order; the image check has kept every site and target inside its
  // segment.
  void Relocate() {
    for (int n = dvcommon::kFirstSegment; n <= dvcommon::kLastSegment; ++n) {
      auto s = static_cast<Segment>(n);
      for (const dvcommon::DxRelocation& r : dx_.segment(s).relocations) {
        PutWord(Base(s) + static_cast<SAddr>(r.site), Base(r.target_segment) + static_cast<SAddr>(r.target_offset));
      }
    }
  }

  void TakeLayouts() {
    module_.record_layouts = std::move(plan_.layouts);
    for (const auto& [offset, layout] : module_.record_layouts) {
      RegisterRecordLayout(Base(Segment::kConst) + static_cast<SAddr>(offset), layout.get());
    }
    module_.layouts_registered = true;
  }

  void BuildVariables() {
    for (int n = dvcommon::kFirstSegment; n <= dvcommon::kLastSegment; ++n) {
      auto s = static_cast<Segment>(n);
      const auto& table = dx_.segment(s).variables;
      module_.variables[Index(s)] = table;
      for (std::size_t i = 0; i < table.size(); ++i) {
        const bool reassigned = plan_.text_reassignments.contains({n, i});
        BuildVariable(Base(s) + static_cast<SAddr>(table[i].offset), table[i], reassigned);
        ++module_.variables_built[Index(s)];
      }
    }
  }

  // One variable entry, all of its values or none. A `reassigned` text entry names a
  // STRING that an earlier entry has built.
  void BuildVariable(SAddr at, const dvcommon::DxVariable& v, bool reassigned) {
    if (v.type == TypeCode::kString) {
      if (v.mode == dvcommon::VariableMode::kStringFromText) {
        // The text as the image holds it: no relocation of this load has touched it.
        std::string_view text;
        if (!dvcommon::ReadText(dx_.segment(v.source_segment).bytes, v.source_offset, &text)) {
          ThrowMacError(kTextInvalidMacroFile, kErrInvalidMacroFile);
        }
        if (reassigned) {
          std::launder(reinterpret_cast<SString*>(ArenaPtr(at)))->Assign(text.data(), static_cast<int>(text.size()));
        } else {
          new (ArenaPtr(at)) SString(text.data(), static_cast<int>(text.size()));
        }
      } else {
        for (std::int32_t i = 0; i < v.count; ++i) new (ArenaPtr(at + static_cast<SAddr>(i) * 8)) SString();
      }
    } else if (v.type == TypeCode::kRecord && v.mode == dvcommon::VariableMode::kConstructEmpty) {
      const RecordLayout& layout = *module_.record_layouts.at(v.descriptor_offset);
      std::int32_t built = 0;
      try {
        for (; built < v.count; ++built) PutWord(at + static_cast<SAddr>(built) * 4, NewRecord(layout));
      } catch (...) {
        for (std::int32_t i = 0; i < built; ++i) DeleteRecord(GetWord(at + static_cast<SAddr>(i) * 4), layout);
        throw;
      }
    }
    // ARRAY and DBFIELD entries build nothing: their bytes stay as the image holds them.
  }

  void PatchImports(std::vector<SAddr>& addresses) {
    for (std::size_t i = 0; i < dx_.imports.size(); ++i) {
      const dvcommon::DxImport& import = dx_.imports[i];
      if (import.kind == ImportKind::kGlobal) {
        addresses[i] =
            ImportSharedVariable(import.name, static_cast<std::int32_t>(import.type), import.size, import.count)
                .storage;
      }
      for (const dvcommon::DxPatchPlace& place : import.places) {
        PutWord(Base(place.segment) + static_cast<SAddr>(place.offset), addresses[i]);
      }
    }
  }

  void EnterEntries() {
    for (const dvcommon::DxEntry& e : dx_.entries) {
      auto entry = std::make_unique<NamedEntry>(
          NamedEntry{e.name, e.result_type, Base(Segment::kCode) + static_cast<SAddr>(e.code_offset),
                     static_cast<std::int32_t>(e.parameters.size())});
      module_.entries.Insert(entry.get(), entry->name);
      module_.entry_store.push_back(std::move(entry));
    }
  }

  void BindDebugRecords() {
    for (const dvcommon::PAKDebug& d : dx_.debug_records) {
      auto record = std::make_unique<dvcommon::PAKDebug>(d);
      record->address = DebugAddress(d);
      module_.debug_names.Insert(record.get(), record->qualified_name);
      module_.debug_addresses.emplace(record->address, record.get());
      if (record->line != 0) module_.has_line_records = true;
      module_.debug_store.push_back(std::move(record));
    }
  }

  SAddr DebugAddress(const dvcommon::PAKDebug& d) const {
    switch (d.segment) {
      case Segment::kGlobal: {
        const SharedVariable* v = FindSharedVariable(d.name);
        return v != nullptr ? v->storage : 0;
      }
      case Segment::kExtern: {
        if (module_.host == nullptr) return 0;
        char name[dvcommon::kNameSize] = {};
        std::memcpy(name, d.name.data(), d.name.size());
        int code = d.type == TypeCode::kDbField ? hostcode::kField : hostcode::kVariable;
        const void* cell = reinterpret_cast<const void*>(module_.host->Call(code, name, nullptr));
        return cell != nullptr && ArenaContains(cell, 1) ? ArenaAddr(cell) : 0;
      }
      case Segment::kCode:
      case Segment::kData:
        return Base(d.segment) + static_cast<SAddr>(d.offset);
      default:
        return 0;
    }
  }

  // Every instruction word becomes its handler index; operand words stay as they are. The
  // image check has walked the same code, so the lengths step exactly to its end. Then
  // the frequent runs of instructions are fused.
  void ThreadCode() {
    SAddr base = Base(Segment::kCode);
    std::uint32_t size = module_.segment_size[Index(Segment::kCode)];
    std::vector<SAddr> starts;
    starts.reserve(size / 8 + 1);
    std::uint32_t at = 0;
    while (at < size) {
      std::uint32_t word = GetWord(base + at);
      std::uint32_t length = dvcommon::InstructionWordLength(word);
      if (length == 0 || length > (size - at) / 4) ThrowMacError(kTextInvalidMacroFile, kErrInvalidMacroFile);
      PutWord(base + at, HandlerIndexForWord(word));
      starts.push_back(base + at);
      at += length * 4;
    }
    starts.push_back(base + size);
    module_.fused_runs = FuseInstructions(starts);
  }

  ScriptProgram& program_;
  ScriptModule& module_;
  const DxProgram& dx_;
  LoadPlan plan_;
};

}  // namespace

std::unique_ptr<ScriptModule> BuildModule(ScriptProgram& program, std::string_view name,
                                          std::span<const std::uint8_t> image, CallMeBack* host_callback) {
  DxProgram dx;
  dvcommon::DxStatus status = dvcommon::DecodeDxImage(image, &dx);
  if (status.code() == dvcommon::DxStatusCode::kNotDxImage) ThrowMacError(kTextInvalidMacroFile, kErrInvalidMacroFile);
  if (!status.ok()) ThrowMacError(kTextInvalidMacroFile, kErrInvalidMacroFile, " : " + status.message());
  LoadPlan plan = PlanLoad(dx);

  auto module = std::make_unique<ScriptModule>();
  module->name = std::string(name);
  module->program = &program;
  module->host = host_callback;
  module->header_reserved = dx.header.reserved;
  try {
    ModuleBuild(program, *module, dx, std::move(plan)).Run();
  } catch (const std::bad_alloc&) {
    DestroyModule(std::move(module));
    ThrowMacError(kTextOutOfResources, kErrOutOfResources);
  } catch (...) {
    DestroyModule(std::move(module));
    throw;
  }
  return module;
}

}  // namespace dvrun::internal
