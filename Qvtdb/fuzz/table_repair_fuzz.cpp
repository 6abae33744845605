// Fuzz target for a whole damaged table: the input is the definition file "AA.DB", the
// record file, the index file and the journal of table AA, separated by "=#=#=#=#" lines
// (see Qvtcom/fuzz/fuzz_parts.h); the record file carries the transaction marker. The
// table is opened as programs open it (a set marker rebuilds the index from the records,
// an unfinished change in the journal is rolled back), read along its first key path and
// by position, given a new record and a deletion, and closed. Every outcome must be a
// result or a QVTError; a crash, a hang or a sanitizer report is a finding.
#include <cstdint>
#include <string>

#include "Qvtcom/fuzz/fuzz_parts.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"

namespace {

constexpr int kMaxRecordsRead = 200;

void UseTable(QVTFile& table) {
  if (table.ReadKeyPath(1) == 0) {
    for (int n = 0; n < kMaxRecordsRead && table.ReadNext() == 0; ++n) {
    }
  }
  std::int64_t position = 0;
  for (int n = 0; n < kMaxRecordsRead && table.NextDataRecord(&position) == 0; ++n) {
    std::int64_t read_at = position;
    (void)table.DRead(&read_at, 0);
  }
  table.clearbuf();
  std::int64_t written = 0;
  table.Write(&written);
  if (table.ReadKeyPath(1) == 0) table.Delete();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = qvtfuzz::SplitParts(data, size, 4);
  qvtfuzz::EmptyScratchFolder();
  static constexpr const char* kFiles[] = {"AA.DB", "QVT1AA00.REL", "QVT1AA00.IDX",
                                           "QVT1AA00.JNL"};
  for (int i = 0; i < 4; ++i) {
    // A missing record file is made new from the definition; an empty journal is none.
    if (parts[i].empty() && i != 0) continue;
    qvtfuzz::WriteScratchFile(kFiles[i], parts[i].data(), parts[i].size());
  }
  const SString folder((qvtfuzz::ScratchFolder().string() + "/").c_str());
  try {
    QVTFile table;
    table.TBLOpen(folder, folder, folder, SString("AA"));
    try {
      UseTable(table);
    } catch (const QVTError&) {
      table.Close();
      throw;
    }
    table.Close();
  } catch (const QVTError&) {
    // Damaged tables are reported, not crashed on.
  }
  return 0;
}
