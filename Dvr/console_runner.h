// The console script runner: options, the program file name and the script's command
// arguments from the command line; one run of one function; the exit code.
#pragma once

namespace dvr {

// The whole program: 0, or 1 when loading or running the script or binding the debugger
// failed, or when the script ended with an error it did not handle.
int RunConsoleRunner(int argc, char** argv);

}  // namespace dvr
