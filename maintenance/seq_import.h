// The sequential import: one run reads an import description, opens the target table
// (or, with SEQOUT, the output file) and the input, prepares the optional script and
// imports record after record with progress. Failures are shown through the message-box
// seam and end the run; records written before stay written.
#pragma once

#include "Qvtcom/base/sstring.h"
#include "maintenance/export.h"

namespace qvtserv {

// Runs the import of the description; a non-empty input replaces its FILENAME. False
// when the run failed or the description was not found (each shown already).
QVTSERV_API bool RunSeqImport(const SString& description, const SString& input);

}  // namespace qvtserv
