// The import's script: an embedded source compiled in memory as the program "SEQIMP",
// or a compiled program loaded by name. The compile uses the process-wide compiler, so
// it runs on the host's calling thread, one at a time.
#pragma once

#include <memory>
#include <string>

#include "Dvrun/host/mac_macro.h"

class CallMeBack;

namespace qvtserv {

// The program name of an embedded script.
inline constexpr const char* kImportProgramName = "SEQIMP";
// The compiler's switches for the embedded script; "/E" writes its messages to "ERRS" in
// the current folder.
inline constexpr const char* kImportCompilerOptions = "/ND /NP /NS /C /NLS /N /NL /E";

// Compiles the source in memory and makes the program with `host` as its call-back.
// When the compiler counts errors, the lines of "ERRS" are shown in one message box (when
// it can be read) and a QVTError with an empty text is thrown: a script that does not
// compile never lets the import run without it. Compiler and loader errors pass on.
std::unique_ptr<dvrun::MacMacro> CompileImportScript(const std::string& source, CallMeBack* host);

}  // namespace qvtserv
