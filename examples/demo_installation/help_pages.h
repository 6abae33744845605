// The demo's help pages in the main folder's "Hilfe": "QVT.htm" for the program and one
// page per screen mask ("kd.htm", "ar.htm", "bk.htm"), with the topics the help commands
// jump to (the program's contents, the mask's entry and its lines).
#pragma once

#include <string>

namespace demo {

// Throws std::runtime_error when a page cannot be written.
void WriteHelpPages(const std::string& mainFolder);

}  // namespace demo
