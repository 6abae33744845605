// Where programs are found: the start-up path and the script include folder that a host
// sets before it loads a program, and loading by name.
#pragma once

#include "Dvrun/loader/program_loader.h"
