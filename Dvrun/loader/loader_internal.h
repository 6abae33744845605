// What the parts of the loader share: the program search, the list operations of a
// program, module destruction and the check-then-build plan of one image.
// Internal to the run time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Dvrun/loader/script_program.h"
#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/base/script_arena.h"

namespace dvrun {

// The 32-bit words of loaded code and data, little-endian at their arena offsets.
inline void PutWord(SAddr at, std::uint32_t value) {
  qvtcom::PutU32(reinterpret_cast<std::uint8_t*>(ArenaPtr(at)), value);
}
inline std::uint32_t GetWord(SAddr at) {
  return qvtcom::GetU32(reinterpret_cast<const std::uint8_t*>(ArenaPtr(at)));
}

// Case-insensitive comparison of module and library names (ASCII letters, as a Windows
// file system compares them).
bool SameName(std::string_view a, std::string_view b);

// The list operations of ScriptProgram, under the lists' locks.
class ProgramLists {
 public:
  static void PushModule(ScriptProgram& program, std::unique_ptr<ScriptModule> module);
  // Takes the module out of the list; null when it is not there.
  static std::unique_ptr<ScriptModule> TakeModule(ScriptProgram& program, const ScriptModule* module);
  static std::unique_ptr<ScriptModule> TakeFirstModule(ScriptProgram& program);
  static void PushLibrary(ScriptProgram& program, std::unique_ptr<ScriptLibrary> library);
  static std::unique_ptr<ScriptLibrary> TakeLibrary(ScriptProgram& program, const ScriptLibrary* library);
  static void MoveLibraryToFront(ScriptProgram& program, const ScriptLibrary* library);
  // False when a module of that name is being loaded already (a module that uses itself,
  // directly or through others).
  static bool BeginLoading(ScriptProgram& program, std::string_view name);
  static void EndLoading(ScriptProgram& program, std::string_view name);
};

namespace internal {

// The whole program file found along the program search.
std::vector<std::uint8_t> ReadProgramFile(std::string_view name);

// Builds a module from an image: decode, check, allocate, bind. Throws QVTMacError; a
// failure releases whatever the build had loaded or allocated.
std::unique_ptr<ScriptModule> BuildModule(ScriptProgram& program, std::string_view name,
                                          std::span<const std::uint8_t> image, CallMeBack* host_callback);

// Destroys a module that is no longer in its program's list: unloads its libraries and
// used modules, unbinds the call cells bound to it and frees its segments with their
// typed variables. Never throws.
void DestroyModule(std::unique_ptr<ScriptModule> module);

// Unbinds every call cell that lies in `module`'s segments from the call-cell lists of
// the program's modules and libraries (the cells go away with the module).
void ForgetCallCellsOf(ScriptProgram& program, const ScriptModule& module);

}  // namespace internal
}  // namespace dvrun
