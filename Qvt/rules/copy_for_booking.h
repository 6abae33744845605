// The copy of a record a booking read into the application's working record. With the
// configuration value "SETCOPYBUCHEN" set, the booking's own copy: the system time field
// gets the time of day, and each field of the mask's record type from first on (those
// whose flags share a bit with flags, or all when flags is 0; never totals and fields
// taken from the first position) takes the value of the field it refers to in the main
// mask or, when that holds a record, in the third mask, and then its formula's value.
// Without it, the application's plain copy (QVTBaseApp::SetCopy).
#pragma once

#include <cstdint>

#include "Qvt/rules/export.h"

class QVTBaseApp;
class QVTMask;

// An error of a field's calculation ends the program (FatalError).
QVTRULES_API void CopyForBooking(QVTBaseApp& application, QVTMask& mask, std::int32_t first, std::int32_t flags,
                                 bool bookingCopyOn);
