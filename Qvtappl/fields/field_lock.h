// The field-storage lock: one process-wide re-entrant lock that guards the extension
// lists of all fields. Every extension accessor of DField and the whole of storing and
// loading a field hold it. It exists from the library's static initialisation on and is
// never destroyed, so fields in static objects may use it until the process ends.
#pragma once

#include "Qvtappl/export.h"
#include "platform/processes/critical_section.h"

QVTAPPL_API platform::CriticalSection& FieldStorageLock();
