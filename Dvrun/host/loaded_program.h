// A loaded program (ScriptProgram) with its modules, as a host reaches it through its
// MacMacro.
#pragma once

#include "Dvrun/loader/script_program.h"
