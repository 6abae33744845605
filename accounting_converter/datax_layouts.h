// The fixed line layouts of the DATAX writer: the base layout and those of RELEASE 2 to 5.
// Each entry is field/width/conversion type; the record length counts the CR LF that the
// writer puts into the last two positions.
#pragma once

#include "accounting_converter/line_builder.h"

namespace zorb {

// The layout for a RELEASE value (any value other than 2-5 gives the base layout).
Layout DataxLayout(int release);

}  // namespace zorb
