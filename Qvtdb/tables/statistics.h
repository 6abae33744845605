// The statistics records' stored form: an LFileInfo (lfile_info.h) written field by field,
// and QVTFileInfo, the statistics of a table (its record file, then its index file). The
// stored form is also the form on the table-server connection. Truth values take one byte
// in a binary store and a line "Y" or "N" in a text store.
#pragma once

#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/persistent_store.h"
#include "Qvtdb/export.h"
#include "Qvtdb/records/lfile_info.h"

namespace qvtdb {

// Stores or loads one LFileInfo: slot size, record length, free-list head, end, free
// count, continuation count, slot count, share flag, first data position, user block
// position, user block length.
QVTDB_API void SerializeFileInfo(persistent_store& store, LFileInfo& info,
                                 persistent::direction dir);
// A truth value in the engine's stored form; loading in text mode is true only for "Y".
QVTDB_API void SerializeBool(persistent_store& store, bool& value, persistent::direction dir);

}  // namespace qvtdb

class QVTDB_API QVTFileInfo : public persistent {
 public:
  QVT_STORED_CLASS(QVTFileInfo)

  QVTFileInfo();
  ~QVTFileInfo() override;

  void serialize(persistent_store& store, direction dir) override;

  LFileInfo record_file;  // all zero until filled
  LFileInfo index_file;   // stays zero for a table without index file
};
