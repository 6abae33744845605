// The real functions whose home is the C library's mathematics library (libm), reached
// through one table bound at the first use. A program that computes none of them, as
// most script runs, does not load that library at its start: the self-contained script
// runner would otherwise map and relocate it, some fifteen page faults, on every start.
#pragma once

#include "platform/export.h"

namespace platform {

struct RealFunctions {
  double (*sin)(double);
  double (*cos)(double);
  double (*tan)(double);
  double (*asin)(double);
  double (*acos)(double);
  double (*atan)(double);
  double (*pow)(double, double);
};

// The bound table. Loads the library at the first call (a process that links it already
// gets the copy it holds); throws std::runtime_error when it cannot, and tries again at
// the next call.
PLATFORM_API const RealFunctions& Real();

}  // namespace platform
