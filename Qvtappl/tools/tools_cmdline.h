// Handing a script job's command line to the script run time: the words of the line
// become the scripts' command arguments (GETCMDARG).
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

// Splits the command line at blanks and tabs into words and sets them as the run time's
// command arguments: the first word (the program) as argument 0, the following words as
// arguments 1 to 19; words beyond the twentieth are dropped. Arguments the line does not
// fill are emptied, so a job never sees the words of an earlier one. The arguments are
// process-wide: call this right before the job's script starts.
QVTAPPL_API void ParseMacroCommandLine(const CString& commandLine);
