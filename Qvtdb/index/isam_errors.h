// The index file's own errors: QVTLFileError with the text
// "\nISAM-Datei : <file> , Schlüsselpfad : 0\n<operation> : <message>\n", built from the
// engine's operation and message tables. Errors of the record file met inside index
// operations are reported as record-file errors instead (engine_errors.h).
#pragma once

#include <cstdint>

#include "Qvtdb/engine_errors.h"
#include "Qvtdb/export.h"

namespace qvtdb {

// REQUIRES: operation is one of the index-file operations (44-56).
QVTDB_API QVTLFileError IsamError(const char* fileName, int operation, int code,
                                  std::int32_t openFailed = 0);

}  // namespace qvtdb
