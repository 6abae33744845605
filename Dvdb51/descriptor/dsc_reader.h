// read_dsc: the reader of the previous generation's text descriptor (".DSC"): lines ended
// by carriage return and line feed, comma-separated values:
//   flags, storage kind            (bits 0-2 access type, 0x20 record-number area,
//                                   0x08 a file-name line follows)
//   [file name]
//   number of names; one name per line
//   number of keys; per key: first field, key length
//   number of fields, record size; per field: length, type (negative length: flag 0x40)
//   per field nine values (the low six bits of the sixth are flags)
//   number of pairs; one pair per line
//   any one-value lines up to "SYMBOLE"; one symbol name per field
#pragma once

#include <string>
#include <string_view>

#include "Dvdb51/descriptor/descriptor.h"
#include "Dvdb51/export.h"

namespace dvdb51 {

// Decodes the descriptor text into *out and fills the name list. context_file_name is the
// name the opening context keeps for its file (compared with the names of the list); source
// names the descriptor in messages. Returns the record-number decision (out's as well).
DVDB51_API int read_dsc(Descriptor* out, std::string_view text,
                        const std::string& context_file_name, const std::string& source);

// The file-name form of the previous generation: the first "-" becomes "1", the 7th and
// 8th characters "00", and the name ends after the 8th (names shorter than 7 characters
// keep their length).
DVDB51_API std::string normalise_file_name(std::string name);

}  // namespace dvdb51
