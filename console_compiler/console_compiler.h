// The console script compiler: options, then source files compiled one after the other,
// each optionally run; the exit code tells whether any compile had errors.
#pragma once

namespace dvc {

// The whole program: 0 when every file compiled without errors, else the compiler's
// error count, at most 255 so that it never wraps to 0 as a process exit code.
int RunConsoleCompiler(int argc, char** argv);

}  // namespace dvc
