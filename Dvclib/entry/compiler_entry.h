// The compiler's entry points for hosts. A file compile reads a source file and writes the
// program as "<name>.DX" (in the output folder when one is set); an in-memory compile
// parses a host's source (PrepareParser), builds the image (PrepareDX), copies it into the
// host's buffer (WriteDX) and ends (EndParser). One compile at a time in a process: hosts
// compile inside a CompileSession (entry/compile_session.h), which holds the compile lock
// and the switches and message count from the options to the reading of the count.
#pragma once

#include <cstdint>
#include <string_view>

#include "Dvclib/base/compile_lock.h"
#include "Dvclib/export.h"
#include "Qvtcom/base/sstring.h"

class CallMeBack;

namespace dvclib {

class SourceFile;

// Compiles the file; writes the program only when no message was counted. A missing file
// and every fatal message raise MacFatal after the compile's state is freed.
// `typed_path`, when given, is the same file as the caller typed it (`path` mostly is its
// upper-cased form, which names the program): the source is read from it and, without an
// output folder, the program is written into its folder, so that the file system finds
// both without searching every folder on the way for the letter case.
DVCLIB_API void CompileMacroFile(SString& path, CallMeBack* host, std::string_view typed_path = {});

// Parses the source (which the host owns and has made current) under the title; the
// parser stays current until EndParser. Returns the current message count. MacFatal passes on.
DVCLIB_API int PrepareParser(SString title, SourceFile* source, CallMeBack* host, const char* predefine);
// The size of the current in-memory compile's image in bytes (0 without one).
DVCLIB_API int PrepareDX();
// Copies the image PrepareDX measured into `buffer`; returns 0 (-1 without one).
DVCLIB_API int WriteDX(std::uint8_t* buffer);
DVCLIB_API void EndParser();

}  // namespace dvclib
