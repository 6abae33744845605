// The printing module (print_dialogs.h), loaded beside the program at its first use and
// kept for the rest of the process.
#pragma once

#include <string>

#include "Morv/program/print_dialogs.h"

namespace morvprog {

// The module's table; null when the module cannot be loaded, with the reason in German
// in *error.
const PrintDialogs* LoadPrintDialogs(std::string* error);

}  // namespace morvprog
