// The previous generation's table descriptors into application documents: the text form
// (".DSC") and the binary form (".DBD"). The document gets the fields of record type 0
// (of record types 1 and 2 too from a binary descriptor, with type definition names and
// formulas) with lengths, types, flags, labels, symbols and plausibility ranges, the
// table list, the keys, the table settings, the previous-generation flag and its
// registration line; the generation that follows
// builds the table definition from them. A damaged descriptor converts nothing and is
// named with the offset where it breaks; nothing here ends the program.
#pragma once

#include <functional>
#include <optional>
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

// The bytes of a file beside the descriptor by its name, nullopt when there is none.
using BesideFiles = std::function<std::optional<std::string>(const std::string& name)>;

// The binary descriptor at path: as ConvertDscFile, plus the referenced descriptors of the
// table list ("xx" the first table, "yy" the fourth, any other name "<name>00.DBD") and the
// job list "<table>.JOB", both looked for beside the descriptor only.
ConvertOutcome ConvertDbdFile(CMorvDBDoc& doc, const std::string& path);
// The conversion of the descriptor's bytes, with the files beside it from beside.
ConvertOutcome ConvertDbdBytes(CMorvDBDoc& doc, std::string_view bytes, const std::string& name,
                               const BesideFiles& beside);

}  // namespace morvconvert
