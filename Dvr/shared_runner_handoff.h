// dvr carries the run time's libraries and the C++ run time in its own file and exports
// none of their symbols. A library that is built on the project's shared libraries (the
// debugger "DVDEBUG.DLL", extension libraries such as DVXDB or DVDB51) would load those
// beside it and work on a second copy of the run time's state. Such runs therefore go to
// the runner's twin "dvr-shared" beside it, which loads the libraries shared as every
// other program does. The choice is made before anything runs, from the command line and
// the program file: only a program that can load nothing stays in this process.
#pragma once

#include <cstdint>
#include <vector>

namespace dvr {

// True when the run must go to dvr-shared: "/D", or a program that names a module or a
// library, loads one by a statement, or starts a task or thread of another program. A
// program file that is not found where the runner looks first, or that cannot be read,
// goes there as well (the twin reports what is wrong, as the runner would). A run that
// stays leaves the program file's bytes in `image` (empty when there is no program).
bool RunNeedsSharedRunner(int argc, char** argv, std::vector<std::uint8_t>* image);

// Replaces this process by dvr-shared with the same command line. Returns (with the exit
// code 1, after a message on standard error) only when it could not be started.
int RunInSharedRunner(char** argv);

}  // namespace dvr
