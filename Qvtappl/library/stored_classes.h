// The class factories of the library's stored classes: one process-wide registration,
// made while the library loads, in a fixed order, so that a stored object is created by
// the class name in its header (dynamic_factory.h). Documents themselves, run-time
// field extensions, barcodes inside their items and the item bases have no factory.
#pragma once

#include <span>

#include "Qvtappl/export.h"

// The stored names ("class CPrintText", ...) of the registered classes, in registration
// order.
QVTAPPL_API std::span<const char* const> RegisteredStoredClasses();
