// The GLOBAL variables of the process: one storage per name, shared by every program that
// imports the name, kept until the run time is unloaded. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Dvrun/export.h"
#include "Qvtcom/base/script_arena.h"

namespace dvrun {

struct SharedVariable {
  std::string name;
  std::int32_t type = 0;
  SAddr storage = 0;
  std::int32_t size = 0;   // bytes
  std::int32_t count = 0;  // elements
};

// GLOBAL variables take at most the room of a program's GLOBAL segment.
inline constexpr std::int32_t kMaxSharedVariableSize = 8192;

// The variable of that name (exact bytes), or null.
DVRUN_API const SharedVariable* FindSharedVariable(std::string_view name);

// The variable of that name; a new one when there is none: zero bytes of `size`, with
// `count` empty strings at its start for type STRING. RECORD and ARRAY storage holds
// null references (the import names no descriptor to build instances from).
// An existing variable of another type or of fewer bytes, a size outside 0 to
// kMaxSharedVariableSize, or values that do not fit the size, raise "Invalid Object
// Type" + name (code 6).
DVRUN_API const SharedVariable& ImportSharedVariable(std::string_view name, std::int32_t type,
                                                     std::int32_t size, std::int32_t count);

// True when ImportSharedVariable would accept the import without creating anything
// (an existing variable is compatible, or a new one could be made).
DVRUN_API bool SharedVariableImportFits(std::string_view name, std::int32_t type, std::int32_t size,
                                        std::int32_t count);

// Frees every shared variable (strings cleared). For the run time's teardown and tests.
DVRUN_API void FreeSharedVariables();

}  // namespace dvrun
