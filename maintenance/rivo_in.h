// The maintenance library's own form of the Rivo import, for the file reorganisation.
#pragma once

#include "Qvtcom/base/sstring.h"

namespace qvtserv {

// RivoIn of `input` into `table` and its extended table as a reorganisation imports its
// work file (the tables' own symbols, one transaction, positions stored anew, no code page
// conversion), with the same records, chains and messages. When both tables hold no
// record at the start, records are written without keys, which are loaded into the
// index when the memory for them is used up (ReorgKeyMemory) or at the end, and the rest
// is imported group by group; should key path 1 hold equal keys among those loaded, the
// tables are deleted and the file is imported group by group from the start. 0, or 1
// after an error was reported.
int ImportIntoEmptiedTables(const SString& table, const SString& input);

}  // namespace qvtserv
