// Creation of a table's missing files. Several processes may find a table's record file
// missing at the same moment; only one of them may create it, or the second would empty
// the file that the first has begun to fill. Sibling-only.
#pragma once

class QVTFile;

namespace qvtdb {

// Creates the record file (with the definition in its user block) and, for ISAM tables,
// the index file with all key paths, unless another process has created the record file
// meanwhile. Runs under the table's creation lock, builds the record file under a
// temporary name and renames it into place (never over an existing file), so other
// processes see either no record file or a complete one whose index is ready.
// REQUIRES: the table's definition and paths are set.
void CreateTableFiles(QVTFile& table);

}  // namespace qvtdb
