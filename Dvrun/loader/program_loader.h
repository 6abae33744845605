// Loading and unloading compiled programs (DX images) into a ScriptProgram, loading the
// extension libraries they name, and binding call cells at their first call.
//
// A module is loaded from a memory image or from a file found along the program search:
// the name as given, the script include folder (IncludePath, "SINCLUDE"), the start-up
// path. The image is decoded and checked completely (every offset, length and count
// against the image and the segments) before anything is allocated or written; only then
// are the segments copied into the script arena, relocated, their typed variables built,
// the imported symbols bound and the code turned into handler indices.
// Every failure is a QVTMacError; a module that fails leaves nothing behind in its
// program (the modules and libraries it had loaded are released again).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Dvrun/export.h"
#include "Dvrun/loader/script_program.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/base/sstring.h"

namespace dvrun {

// The module of that name in `program` with its use count raised, or a newly loaded one
// (use count 1, first in the module list). Without an image the file is searched, by
// `read_as` when given (the same file as typed, while `name` stays the module's name).
// Errors: "File not found :" + the last path tried (4), "Cannot load : " + path (3),
// "Invalid Macro File" (13; for a damaged image followed by " : " and what is wrong),
// "Symbol not found " + name (5), "Invalid Object Type" + name (6), "Cannot Load
// Library : " + name (10).
DVRUN_API ScriptModule* LoadModule(ScriptProgram* program, std::string_view name,
                                   std::optional<std::span<const std::uint8_t>> image,
                                   CallMeBack* host_callback, std::string_view read_as = {});
// Lowers the use count of the module of that name; at 0 the module is destroyed. A name
// that no module has is ignored.
DVRUN_API void UnloadModule(ScriptProgram* program, std::string_view name);


// The library of that name with its use count raised, or a newly loaded one (platform
// DynamicLibrary: "NAME.DLL" is libNAME.so beside the program, in the script include
// folder or on the library path). "Cannot Load Library : " + name (10) when it cannot be
// loaded or the name is longer than 63 characters.
DVRUN_API ScriptLibrary* LoadLibraryForProgram(ScriptProgram* program, std::string_view name);
// Lowers the use count; at 0 the library is unloaded and the call cells bound to it
// become unbound (0).
DVRUN_API void UnloadLibraryForProgram(ScriptProgram* program, std::string_view name);

// The entry of that name in the newest module that has one; 0 when none has.
DVRUN_API SAddr FindEntry(ScriptProgram* program, std::string_view name);
// The named entry at that code address, or null.
DVRUN_API const NamedEntry* FindEntryAt(ScriptProgram* program, SAddr address);
// The same; "Symbol not found " + name (5) when none has.
DVRUN_API SAddr FindEntryOrFail(ScriptProgram* program, std::string_view name);

// Binds the call cell at `cell` (word 0, then the name) to the entry of that name
// (CALLDYNAMIC) and returns the entry; "Symbol not found " + name (5).
DVRUN_API SAddr BindDynamicCall(ScriptProgram* program, SAddr cell);
// Binds the call cell to the export of that name in the first library of the program
// that has it (CCALL, FCCALL, SCCALL): the cell's word becomes the export's registry id
// (machine/object_registry.h, kind kEntryPoint), which is returned. "Unresolved External Call :"
// + name (5) when no library has it.
DVRUN_API std::uint32_t BindLibraryCall(ScriptProgram* program, SAddr cell);

// Looks the resource up in each library of the program in list order through the
// library's export "DVFindResource" (see below); at the first hit its bytes go to *out,
// that library moves to the front, and the answer is true.
//   extern "C" int DVFindResource(const char* name, int type, const void** data,
//                                 uint32_t* length);  // non-zero: found
DVRUN_API bool FindLibraryResource(ScriptProgram* program, std::string_view name, std::int32_t type,
                                   SString* out);

// The fourth place of the program search: the folder part of `path` (up to and including
// the last "\" or "/"), after a leading double quote and, only then, a trailing one are
// removed.
DVRUN_API void SetStartupPath(std::string_view path);
DVRUN_API std::string StartupPath();

// Reads a whole file into `buffer` (at most `limit` bytes, which must then be above 0) or
// into a new buffer (limit 0: the whole file) that bunload frees. Null when the file
// cannot be opened; "Cannot load : " + file (3) when fewer bytes arrive than expected.
// The fourth argument is not used.
DVRUN_API void* bload(const char* file, void* buffer, std::int32_t limit, std::int32_t unused);
DVRUN_API void bunload(void* buffer);

}  // namespace dvrun
