// Fuzz target for table definitions. The input's first byte picks the source: even, a
// definition file ".DB"; odd, a record file whose user block holds the definition. A
// definition that loads must compare equal to itself and to its own stored form loaded
// again, and each of its record types must be selectable; anything else but a QVTError
// is a finding.
#include <cstdint>
#include <cstdlib>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/fuzz/fuzz_scratch.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"

namespace {

void CheckLoaded(QVTFile& table) {
  if (table.DBDCompare(table)) std::abort();
  for (int t = 0; t < QVTFile::kRecordTypeSlots; ++t) {
    try {
      table.SetRecType(t);
    } catch (const QVTError&) {
      // A free record-type slot.
    }
  }
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    table.serialize(store, persistent::storing);
  }
  image.Rewind();
  QVTFile again;
  persistent_QVTMemFile store(image);
  again.serialize(store, persistent::loading);
  if (table.DBDCompare(again) || again.DBDCompare(table)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool fromRecordFile = (data[0] & 1) != 0;
  try {
    QVTFile table;
    if (fromRecordFile) {
      qvtdb_fuzz::WriteScratchFile("QVT1FZ00.REL", data + 1, size - 1);
      const SString folder((qvtdb_fuzz::ScratchFolder().string() + "/").c_str());
      qvtdb::SetInstallPath(qvtdb::InstallPath::kMain, folder);
      qvtdb::SetInstallPath(qvtdb::InstallPath::kData, folder);
      table.DBDOpenRel("FZ");
    } else {
      const std::string path = qvtdb_fuzz::WriteScratchFile("FZ.DB", data + 1, size - 1);
      table.DBDOpen(path.c_str());
    }
    CheckLoaded(table);
  } catch (const QVTError&) {
    // A refused definition: the expected outcome for most inputs.
  }
  return 0;
}
