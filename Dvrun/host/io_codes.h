// The codes with which the standard stream "STDIO" calls a host's I/O call-back; every
// host that answers line input uses them.
#pragma once

#include "Dvrun/services/io_callback_codes.h"
