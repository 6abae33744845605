// Loaded programs: ScriptProgram (the modules and extension libraries a MacMacro or a
// started task runs in), ScriptModule (one loaded compiled image: its segment copies in the
// script arena, named entries, debug records, use count) and ScriptLibrary (an extension
// library loaded by name). Modules and libraries are shared inside a program by name
// (letter case ignored) with use counts; only GLOBAL variables are shared between
// programs (shared_variables.h). Loading, unloading and binding are in program_loader.h.
//
// Thread safety: the module and library lists carry their own locks for list operations;
// use counts and call cells change without further locking, on the loading thread or the
// run-time thread (loading by a host and by instructions of the same program never
// overlap).
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dvrun/export.h"
#include "Dvrun/loader/record_layout.h"
#include "Dvrun/machine/fused_code.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/base/script_arena.h"
#include "Qvtdb/tables/dvdb_server.h"
#include "dvcommon/bin_tree.h"
#include "dvcommon/dx_program.h"
#include "platform/processes/dynamic_library.h"

namespace dvrun {

class ScriptProgram;
struct ScriptModule;
namespace internal {
class SyncCallWorkers;
// Frees a program's threads "SCCALL". Defined with them (services/sccall_threads.cpp), as
// is ScriptProgram::SyncCallThreads, so that a program need not know them.
struct SyncCallWorkersDeleter {
  void operator()(SyncCallWorkers* workers) const;
};
}

// A call cell (in some module's CONST) bound to an entry of a module or to a function of
// a library; `owner` is the module whose CONST holds the cell.
struct CallCellLink {
  SAddr cell = 0;
  const ScriptModule* owner = nullptr;
};

// A script function that a module offers by name.
struct NamedEntry {
  std::string name;
  dvcommon::TypeCode result_type = dvcommon::TypeCode::kVoid;
  SAddr address = 0;
  std::int32_t parameter_count = 0;
};

// Names compare as zero-terminated texts, byte by byte as unsigned characters.
DVRUN_API int CompareNames(std::string_view a, std::string_view b);

struct DVRUN_API ScriptModule {
  ScriptModule();
  ~ScriptModule();
  ScriptModule(const ScriptModule&) = delete;
  ScriptModule& operator=(const ScriptModule&) = delete;

  // The base of segment `s`'s copy (0 for none: GLOBAL, EXTERN, invalid numbers).
  SAddr SegmentBase(dvcommon::Segment s) const;
  std::uint32_t SegmentSize(dvcommon::Segment s) const;
  // True when [at, at + n) lies in one of the module's segment copies.
  bool Holds(SAddr at, std::uint32_t n) const;
  // The entry of that exact name, or null.
  const NamedEntry* FindEntry(std::string_view entry_name) const;
  // The debug record of that qualified name ("STACK:MAIN:I"), or null.
  const dvcommon::PAKDebug* FindDebugRecord(std::string_view qualified_name) const;

  std::string name;  // as requested, at most 63 characters
  ScriptProgram* program = nullptr;
  CallMeBack* host = nullptr;  // the host call-back it was loaded with
  std::int32_t header_reserved = 0;
  std::int32_t use_count = 0;
  // Segment copies by segment number 0-6; GLOBAL and EXTERN never have one.
  std::array<SAddr, 7> segment_base{};
  std::array<std::uint32_t, 7> segment_size{};
  // Variable tables by segment number, and for each the number of entries built so far.
  std::array<std::vector<dvcommon::DxVariable>, 7> variables;
  std::array<std::size_t, 7> variables_built{};
  // The record layouts of the descriptors in this module's CONST, by CONST offset.
  std::map<std::int32_t, std::unique_ptr<RecordLayout>> record_layouts;
  bool layouts_registered = false;
  bool announced = false;  // the debugger was told of the load (4138)
  std::list<std::string> used_modules;    // newest first
  std::list<std::string> used_libraries;  // newest first
  std::vector<CallCellLink> call_cells;   // cells bound to entries of this module
  std::vector<std::unique_ptr<NamedEntry>> entry_store;
  dvcommon::BinTree<NamedEntry, std::string_view> entries;
  std::vector<std::unique_ptr<dvcommon::PAKDebug>> debug_store;
  dvcommon::BinTree<dvcommon::PAKDebug, std::string_view> debug_names;
  std::multimap<SAddr, const dvcommon::PAKDebug*> debug_addresses;
  // Compiled with line records (/D): a debugger can show the line it stands at.
  bool has_line_records = false;
  // The runs of its code that were fused when it was threaded, by address.
  std::vector<FusedRun> fused_runs;
};

struct DVRUN_API ScriptLibrary {
  std::string name;  // as requested, at most 63 characters
  // Loaded while the record lives, and while a synchronous call into it is in progress.
  std::shared_ptr<platform::DynamicLibrary> library;
  std::int32_t use_count = 0;
  std::vector<CallCellLink> call_cells;  // cells bound to functions of this library
};

class DVRUN_API ScriptProgram {
 public:
  explicit ScriptProgram(CallMeBack* host_callback = nullptr);
  // Destroys every module still loaded, whatever its use count, then the libraries.
  ~ScriptProgram();
  ScriptProgram(const ScriptProgram&) = delete;
  ScriptProgram& operator=(const ScriptProgram&) = delete;

  CallMeBack* host_callback() const { return host_callback_; }
  CallMeBack* io_callback() const { return io_callback_; }
  void set_io_callback(CallMeBack* callback) { io_callback_ = callback; }
  // The factory DBOPEN makes table servers with: the engine's table factory until
  // SETDBCALLBACK names another.
  DVDBServerMgr* db_server_manager() const { return db_server_manager_; }
  void set_db_server_manager(DVDBServerMgr* manager) { db_server_manager_ = manager; }

  // The module of that name (letter case ignored), or null.
  ScriptModule* FindModule(std::string_view name);
  ScriptLibrary* FindLibrary(std::string_view name);
  // Snapshots, newest first.
  std::vector<ScriptModule*> Modules();
  std::vector<ScriptLibrary*> Libraries();

  // The program's threads "SCCALL" (services/sccall_threads.h), made at the first
  // synchronous external call; they end with the program. Run-time thread only.
  internal::SyncCallWorkers& SyncCallThreads();

 private:
  friend class ProgramLists;

  CallMeBack* host_callback_ = nullptr;
  CallMeBack* io_callback_ = nullptr;
  DVDBServerMgr* db_server_manager_ = nullptr;
  std::recursive_mutex modules_lock_;
  std::list<std::unique_ptr<ScriptModule>> modules_;  // newest first
  std::recursive_mutex libraries_lock_;
  std::list<std::unique_ptr<ScriptLibrary>> libraries_;  // newest first
  std::vector<std::string> loading_;  // modules being loaded, to refuse a module that uses itself
  std::unique_ptr<internal::SyncCallWorkers, internal::SyncCallWorkersDeleter> sync_call_workers_;
};

}  // namespace dvrun
