// The run time's exception QVTMacError with its error codes and texts, which hosts catch
// and show when a program cannot be loaded or run.
#pragma once

#include "Dvrun/machine/mac_error.h"
