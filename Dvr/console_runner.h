// The console script runner: options, the program file name and the script's command
// arguments from the command line; one run of one function; the exit code.
#pragma once

#include <cstdint>
#include <span>

namespace dvr {

// The whole program: 0, or 1 when loading or running the script or binding the debugger
// failed, or when the script ended with an error it did not handle. `known_program`, when
// not empty, is the program file as read where the run time looks first, of a program
// known to start no other task: it is not read again, and its one task runs on the main
// thread, which has nothing else to do meanwhile.
int RunConsoleRunner(int argc, char** argv, std::span<const std::uint8_t> known_program = {});

}  // namespace dvr
