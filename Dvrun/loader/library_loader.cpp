// Extension libraries of a program: loading by name with use counts, binding call cells to
// their exports, unbinding at unload, and resources.
#include <string>
#include <vector>

#include "Dvrun/loader/loader_internal.h"
#include "Dvrun/loader/program_loader.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/object_registry.h"
#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/base/library_startup.h"
#include "dvcommon/dx_layout.h"
#include "platform/files/native_path.h"

namespace dvrun {
namespace {

// The resource lookup an extension library may export (FindLibraryResource).
using FindResourceFunction = int (*)(const char* name, int type, const void** data, std::uint32_t* length);
constexpr const char* kFindResourceExport = "DVFindResource";


[[noreturn]] void CannotLoadLibrary(std::string_view name) {
  ThrowMacError(kTextCannotLoadLibrary, kErrCannotLoadLibrary, name);
}

// The script include folder as a folder of this system, when there is one.
std::vector<std::string> ExtraLibraryFolders() {
  std::vector<std::string> folders;
  std::string native;
  // An unset or empty include path, or one that NativePath cannot convert, gives an empty list
  // rather than an error.
  if (IncludePath != nullptr && *IncludePath != '\0' && platform::NativePath(IncludePath, &native).ok()) {
    folders.push_back(native);
  }
  return folders;
}

// The module whose memory holds all four bytes of the call cell's id word, or null when no module
// of the program does.
const ScriptModule* ModuleHolding(ScriptProgram* program, SAddr cell) {
  for (ScriptModule* module : program->Modules()) {
    if (module->Holds(cell, 4)) return module;
  }
  return nullptr;
}

}  // namespace

// Each successful call adds one use, which one UnloadLibraryForProgram call of the same name takes
// back. A library the program has already is not loaded again: a second request raises its count
// from 1 to 2 and returns the same record.
ScriptLibrary* LoadLibraryForProgram(ScriptProgram* program, std::string_view name) {
  if (name.size() > static_cast<std::size_t>(dvcommon::kMaxNameLength)) CannotLoadLibrary(name);
  if (ScriptLibrary* loaded = program->FindLibrary(name)) {
    ++loaded->use_count;
    return loaded;
  }
  std::optional<platform::DynamicLibrary> library = platform::DynamicLibrary::Load(name, ExtraLibraryFolders());
  if (!library) CannotLoadLibrary(name);
  auto record = std::make_unique<ScriptLibrary>();
  record->name = std::string(name);
  record->library = std::make_shared<platform::DynamicLibrary>(std::move(*library));
  record->use_count = 1;
  // Taken before the move below empties `record`; the list then owns the library.
  ScriptLibrary* raw = record.get();
  ProgramLists::PushLibrary(*program, std::move(record));
  return raw;
}

// Gives back one use. With a count of 2 the first call leaves 1 and returns, and the second
// reaches 0 and unloads. A name the program has not loaded is ignored.
void UnloadLibraryForProgram(ScriptProgram* program, std::string_view name) {
  ScriptLibrary* library = program->FindLibrary(name);
  if (library == nullptr || --library->use_count > 0) return;
  // The cells go back to unbound before the library's code goes away.
  for (const CallCellLink& link : library->call_cells) {
    // The cell holds the id that BindLibraryCall stored, so it must be read before the next line
    // zeroes it.
    UnregisterObject(GetWord(link.cell));
    PutWord(link.cell, 0);
  }
  library->call_cells.clear();
  ProgramLists::TakeLibrary(*program, library);  // unloaded as the record goes
}

// Libraries are tried in list order and the first that exports the name wins. The cell's first
// word takes the id of the registered function, which is also returned.
std::uint32_t BindLibraryCall(ScriptProgram* program, SAddr cell) {
  const char* name = ArenaPtr(cell + dvcommon::kCallCellNameOffset);
  for (ScriptLibrary* library : program->Libraries()) {
    if (void* function = library->library->FindSymbol(name)) {
      std::uint32_t id = RegisterObject(ObjectKind::kEntryPoint, function);
      // Unloading walks these links to reset each cell bound to this library.
      library->call_cells.push_back(CallCellLink{cell, ModuleHolding(program, cell)});
      PutWord(cell, id);
      return id;
    }
  }
  ThrowMacError(kTextUnresolvedCall, kErrSymbolNotFound, name);
}

// Asks the libraries in list order; `out` is left as it was when none has the resource.
bool FindLibraryResource(ScriptProgram* program, std::string_view name, std::int32_t type, SString* out) {
  std::string key(name);
  for (ScriptLibrary* library : program->Libraries()) {
    auto find = reinterpret_cast<FindResourceFunction>(library->library->FindSymbol(kFindResourceExport));
    const void* data = nullptr;
    std::uint32_t length = 0;
    // A library without the lookup export, or whose lookup returns 0, is passed over.
    if (find == nullptr || find(key.c_str(), type, &data, &length) == 0) continue;
    out->Assign(static_cast<const char*>(data), static_cast<int>(length));
    // The reordering is followed at once by the return, so the loop does not go on over a changed
    // list.
    ProgramLists::MoveLibraryToFront(*program, library);
    return true;
  }
  return false;
}

}  // namespace dvrun
