// Option words of the compiler ("/D /L:PROG /E ..."), also reachable from a "#compile"
// line, and the two settings that carry over from one compile to the next: the
// predefinitions text and the output folder. The words set the current compile's switches
// (compiler_switches.h); the two settings are process-wide.
#pragma once

#include <string>
#include <string_view>

#include "Dvclib/export.h"
#include "Qvtcom/base/sstring.h"

namespace dvclib {

// Applies the option words of `options` one by one and consumes them: afterwards the
// string is empty, or holds the words that followed "/R". Words are upper-cased; a word
// of one character, one not starting with "/" and an unknown one are ignored. Opening a
// list or error file may throw MacFatal. Always returns 0.
DVCLIB_API int SetCompilerOptions(SString& options);
// The same for a text; returns what is left after "/R".
DVCLIB_API std::string ApplyCompilerOptions(std::string_view options);
// The options of a source's own "#compile" line: as ApplyCompilerOptions, but a list or
// error file must be a plain relative name whose place stays below the current folder
// with links followed; another name ends the compile (MacFatal) and opens nothing, so a
// source cannot have its compile write elsewhere.
DVCLIB_API std::string ApplySourceCompilerOptions(std::string_view options);
// Whether a list or error file name that a source gives may be written.
DVCLIB_API bool IsSourceOutputName(std::string_view name);

// Lines of "#define"s run before every compile; empty switches them off.
DVCLIB_API void SetPreDefines(std::string_view text);
DVCLIB_API std::string PreDefines();

// Folder for compiled program files; "\\" is appended to a folder without one; empty
// means the current folder.
DVCLIB_API void SetOutputPath(std::string_view folder);
DVCLIB_API std::string OutputPath();

}  // namespace dvclib
