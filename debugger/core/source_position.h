// Where the script stands in its sources: the line record of a code address, the source
// file that a line record names, the folders where that file is looked for, and the
// loading of a source text. Called on the debugger thread while the script is stopped.
#pragma once

#include <string>
#include <vector>

#include "Qvtcom/base/script_arena.h"
#include "dvcommon/dx_program.h"

#include "debugger/export.h"

namespace dvdebug {

// The debug record of a code address: the first record of that address, replaced by
// each following record of the same address that has a line number; null when the
// address has none.
DVDEBUG_API const dvcommon::PAKDebug* FindLineRecord(SAddr address);

// For a stop at a function's first instruction (a function breakpoint, a step into a
// call), which has no line record of its own: the first line record from that address on
// within its module, or null.
DVDEBUG_API const dvcommon::PAKDebug* FirstLineRecordFrom(SAddr address);

// The function whose first instruction the record marks ("CODE:Inner" gives "Inner");
// empty for a line record or none.
DVDEBUG_API std::string EnteredFunctionName(const dvcommon::PAKDebug* record);

// The source file of a line record ("CODE:LINE:12,FORM.FR" gives "FORM.DV": an extension
// other than DV or DVH becomes DV); empty for any other record or none.
DVDEBUG_API std::string PositionSourceName(const dvcommon::PAKDebug* record);

// The names under which a source file is looked for, in order: as it is, in the script
// include folder, in the installation's main folder, in the form folder.
DVDEBUG_API std::vector<std::string> SourceCandidates(const std::string& name);

// The whole text of a file (1252 bytes); false when it cannot be read.
DVDEBUG_API bool ReadSourceFile(const std::string& path, std::string* text);

}  // namespace dvdebug
