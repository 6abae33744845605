// The previous generation's table descriptors into application documents: the text form
// (".DSC"). The document gets the fields of record type 0 with lengths, types, flags,
// labels, symbols and plausibility ranges, the table list, the keys, the table settings,
// the previous-generation flag and its registration line; the generation that follows
// builds the table definition from them. A damaged descriptor converts nothing and is
// named with the offset where it breaks; nothing here ends the program.
#pragma once

#include <string>
#include <string_view>

#include "Morv/core/convert/rules_tables/rule_file_convert.h"

class CMorvDBDoc;

namespace morvconvert {

// The document file type of a descriptor the batch neither saves nor registers.
inline constexpr std::int32_t kFileTypeNotSaved = -1;

// Sets the short name and table name from the first two characters of the file name, then
// converts the text descriptor at path.
ConvertOutcome ConvertDscFile(CMorvDBDoc& doc, const std::string& path);
// The conversion of the descriptor's text (name only for messages), also for fuzzing.
ConvertOutcome ConvertDscText(CMorvDBDoc& doc, std::string_view text, const std::string& name);

}  // namespace morvconvert
