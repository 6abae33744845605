// The process's standard stream "STDIO": output goes to the current program's I/O
// call-back (4100), or to the process's standard output when the program has none.
// Internal to the run time.
#pragma once

#include "Dvrun/services/sig_io_obj.h"

namespace dvrun {

// The one "STDIO" object of the process; it lives as long as the run time.
SigIOObj& StdStream();

}  // namespace dvrun
