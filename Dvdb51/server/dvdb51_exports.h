// The exports of the DVDB51 library that scripts call by name, and the engine's start when
// the library is loaded (error argument 0, errors and messages thrown as QVTFileError with
// code 0, no lock-wait call-back, at most 80 open files).
#pragma once

#include <cstdint>

#include "Dvdb51/export.h"
#include "Qvtcom/base/sstring.h"

extern "C" {

// The registry id of the library's server manager (the same at every call), for the
// script's SETDBCALLBACK.
DVDB51_API std::int32_t DVDB51GetServerMgr();
// Stores n as the descriptor-text selector and returns it: while it is not 0, tables open
// with the text descriptor "<name><n as two digits>.DSC".
DVDB51_API std::int32_t SetReadFrom510DSC(std::int32_t n);
// Throws a QVTFileError with the text and code 0; does not return.
DVDB51_API std::int32_t exitthrow(DVStrArg text);

}  // extern "C"
