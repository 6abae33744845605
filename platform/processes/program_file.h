// Programs named the Windows way. A program name "NAME.EXE" (any letter case) in a path
// stands for the executable file "name" in the same folder: Linux programs carry no
// extension and are named in lower case. The native path function then finds that file
// whatever the letter case it has on disk, and a file created under the name gets the
// lower-case form. Other names pass unchanged. Pure text work, thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// "BIN\QVT.EXE" -> "BIN\qvt", "Service.exe" -> "service", "BIN\QVT.X" unchanged. The
// folder part is kept as written; only a last component ending in ".EXE" is changed.
PLATFORM_API std::string ProgramFileFor(std::string_view windowsPath);

// A program of the system named by its bare Windows name ("SERVICE.EXE"): the file
// ProgramFileFor gives, in the folder of the running program, as an absolute native
// path. Programs are started by this path, never looked up on PATH, so a system program
// of the same name ("service") is never taken instead.
PLATFORM_API std::string BundledProgramPath(std::string_view windowsName);

}  // namespace platform
