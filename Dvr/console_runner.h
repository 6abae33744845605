// The console script runner: options, the program file name and the script's command
// arguments from the command line; one run of one function; the exit code.
#pragma once

namespace dvr {

// The whole program: 0, or 1 when loading or running the script or binding the debugger
// failed, or when the script ended with an error it did not handle. With
// `one_task_on_main_thread` (a program known to start no other task) the script runs on
// the main thread, which has nothing else to do meanwhile.
int RunConsoleRunner(int argc, char** argv, bool one_task_on_main_thread = false);

}  // namespace dvr
