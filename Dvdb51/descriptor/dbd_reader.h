// read_dbd: the reader of the previous generation's binary descriptor (".DBD", layout in
// dbd_format.h). The chain is walked with every record checked against the bytes: a record
// shorter than its head, one that reaches past the data, a chain without its end record,
// counts the data cannot hold and text areas with fewer texts than fields are reported as
// messages naming the descriptor, never read.
#pragma once

#include <string>
#include <string_view>

#include "Dvdb51/descriptor/descriptor.h"
#include "Dvdb51/export.h"

namespace dvdb51 {

// Decodes the descriptor bytes into *out and fills the name list. context_number is the
// opening context's number in the engine's table (1 and 2 look at the name list), 0 for a
// context of its own; source names the descriptor in messages. Returns the record-number
// decision (out's as well).
DVDB51_API int read_dbd(Descriptor* out, std::string_view bytes, int context_number,
                        const std::string& source);

}  // namespace dvdb51
