// The demo's message file "QVTERRS": the numbered messages the programs show (a record
// gone, nothing read, a document not found, a key taken, ...), in German.
#pragma once

#include <string>

namespace demo {

// Writes "QVTERRS" into the installation's main folder. Numbers in between that no program
// uses get a plain "Meldung n", so that each line stays at its number.
void WriteMessageFile(const std::string& folder);

}  // namespace demo
