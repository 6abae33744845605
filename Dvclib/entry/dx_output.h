// Compiling a DURVO source held in memory into a DX image: the compile itself, and the
// DX program built from a finished compile (header, the six segments with their
// relocations and variable tables, and one entry per function defined in the source).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Dvclib/base/compile_lock.h"
#include "Dvclib/code/compile_unit.h"
#include "Dvclib/export.h"
#include "dvcommon/dx_program.h"

namespace dvclib {

DVCLIB_API dvcommon::DxProgram BuildDxProgram(CompileUnit& unit);

// Compiles `text` (CR, LF or CRLF lines) under the source name `name`. Messages go to the
// error stream and count in the current state's total (a host that sets the one or reads
// the other holds a CompileSession around all of it); any message of warning severity or worse leaves
// *image empty and returns false, as does a fatal message.
DVCLIB_API bool CompileSourceText(std::string_view name, std::string_view text, std::vector<std::uint8_t>* image);

}  // namespace dvclib
