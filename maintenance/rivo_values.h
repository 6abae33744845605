// The value lines of one record in a Rivo file, as RivoOut writes them: one line per
// field of the record's current type, in the order of the table definition. A binary
// field is the block
//   *bin*
//   <length>;
//   <hex lines: 16 bytes a line, each byte "%02.2X "; the last line holds the rest and
//    is written also when empty, so a length of 0 gives one empty line>
//   *endbin*
// Every other field is its stored text up to its zero byte (padding kept).
#pragma once

#include <string>

#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/tables/qvtfile.h"

namespace qvtserv {

// Writes the record in the table's buffer, each line ended by CR LF (the Rivo file's
// line end, whatever delimiter `out` has set). The lines are formatted in `text`, a
// buffer that a caller keeps from record to record (its contents afterwards are no
// concern of the caller's).
void PutRecordValues(FileHandle& out, const QVTFile& table, std::string& text);

}  // namespace qvtserv
