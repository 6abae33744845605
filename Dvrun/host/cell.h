// The cells a host reads and writes: StackVal, the 16-byte cell of script stacks, frames
// and call results (MacMacro::ExecAt), FieldCell, and the proxy cells of the fields a host
// hands to scripts. Hosts reach these through this header; their layout is the machine's.
#pragma once

#include "Dvrun/machine/host_field.h"
#include "Dvrun/machine/stack_val.h"
