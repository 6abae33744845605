// The previous generation's rule files into rule documents: booking rules ("*.BU?") and
// output rules ("*.PS?"), binary in the list-file framing (list_records.h), and update
// rules ("*.UP"), text. The converters append groups and data rows to the document; its own
// generation and store follow in the batch (rule_batch.h) or the rule window's command.
// A file is read whole and checked before the document is touched, so a damaged file
// converts nothing: the answer then names the file and the offset where it breaks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Morv/core/convert/rules_tables/list_records.h"

class CMorvBUDoc;
class CMorvUPDoc;

namespace morvconvert {

// nullopt when the file converted, else why not (an unreadable file: "cannot read file
// <name>").
using ConvertOutcome = std::optional<ConvertFailure>;

// A booking rule file: the short name from characters 5 and 6 of the file name, then the
// groups and their booking data rows.
ConvertOutcome ConvertBUFile(CMorvBUDoc& doc, const std::string& path);
// An output rule file: as above, plus the title file "PS<last character>1<short name>00.TIT"
// beside it appended to the registration text.
ConvertOutcome ConvertPSFile(CMorvBUDoc& doc, const std::string& path);
// An update rule file: the short name from characters 4 and 5, the title file of the first
// seven characters and ".TIT" beside it appended to the registration text.
ConvertOutcome ConvertUPFile(CMorvUPDoc& doc, const std::string& path);

// The conversions of bytes already read (name only for messages), also for the fuzz target.
ConvertOutcome ConvertBUBytes(CMorvBUDoc& doc, std::string_view bytes, const std::string& name);
ConvertOutcome ConvertPSBytes(CMorvBUDoc& doc, std::string_view bytes, const std::string& name);
void ConvertUPText(CMorvUPDoc& doc, std::string_view text);

}  // namespace morvconvert
