// Reads a DX image into a DxProgram: walks the records by their lengths, decodes every
// record kind, then checks the whole program for load safety (dx_check.h). Nothing is read
// outside the image; any fault comes back as a status, and *program is then left alone.
#pragma once

#include <cstdint>
#include <span>

#include "dvcommon/dx_program.h"
#include "dvcommon/dx_status.h"

namespace dvcommon {

// kNotDxImage: shorter than a record header, or the first record is no 9001 header.
// kCorrupt (offset: the image offset of the record or field at fault, -1 for faults found
// by the program check): a record shorter than its header or running past the end, no end
// record, a count or payload that does not fit its record, a name without its zero byte,
// a segment number outside 1-6, a second header or a second image of one segment, a named
// entry outside CODE, an imported symbol whose kind differs from its record index; and
// everything CheckDxProgram refuses.
// Records of unknown types are passed over; whatever follows the end record is ignored.
// The version is returned, not judged: the loader and the compiler accept different ones.
DxStatus DecodeDxImage(std::span<const std::uint8_t> image, DxProgram* program);

}  // namespace dvcommon
