// Writes a compiled program as a DX image, byte for byte as dx_layout.h draws it: records
// in the fixed order, payloads and padding zeroed, names in 64-byte fields.
#pragma once

#include <cstdint>
#include <vector>

#include "dvcommon/dx_program.h"
#include "dvcommon/dx_status.h"

namespace dvcommon {

// Replaces *image with the image of `program`. The program name is cut to 63 bytes, as the
// header keeps it; any other name longer than 63 bytes, or a name holding a zero byte, is
// refused (kInvalidProgram) and *image is left empty: a cut symbol name would link to the
// wrong symbol. Numbers are written as they stand; the writer checks no references.
DxStatus EncodeDxImage(const DxProgram& program, std::vector<std::uint8_t>* image);

}  // namespace dvcommon
