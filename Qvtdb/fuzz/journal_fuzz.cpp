// Fuzz target for table journals: the input is a ".JNL" file beside a small record file and
// index file made new for each input. The journal is attached and settled (an unfinished
// change in it is rolled back), then both files go through a transaction. Every outcome
// must be a result or a QVTError; a crash, a hang or a sanitizer report is a finding.
#include <cstdint>
#include <memory>
#include <string>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fuzz/fuzz_scratch.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/table_journal.h"

namespace {

constexpr int kJournalFuzzRecordLength = 100;
constexpr int kJournalFuzzPageSize = 512;

void MakeTableFiles(const std::string& rel, const std::string& idx) {
  {
    std::unique_ptr<LFile> creator(new LFile);
    creator->LCreate(rel.c_str(), kJournalFuzzRecordLength, nullptr, 0);
  }
  auto* index = new IsamFile;
  try {
    index->IsCreate(idx.c_str(), kJournalFuzzPageSize);
  } catch (...) {
    delete index;
    throw;
  }
  ReleaseIsamFile(index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string journal = qvtdb_fuzz::WriteScratchFile("QVT1JF00.JNL", data, size);
  const std::string base = journal.substr(0, journal.size() - 4);
  const std::string rel = base + ".REL";
  const std::string idx = base + ".IDX";
  LFile* records = nullptr;
  IsamFile* index = nullptr;
  try {
    MakeTableFiles(rel, idx);
    records = UseFile(rel.c_str(), FileHandle::kShareDenyNone, 0, 0, 0);
    index = UseIsamFile(idx.c_str(), FileHandle::kShareDenyNone, 8, LFile::kWriteThrough, 0);
    if (records != nullptr && index != nullptr) {
      std::unique_ptr<qvtdb::TableJournal> attached =
          qvtdb::TableJournal::Open(SString(journal.c_str()), records, index);
      if (attached != nullptr) {
        attached->Settle();
        records->TransOn();
        index->TransOn();
        index->TransOff();
        records->TransOff();
      }
    }
  } catch (const QVTError&) {
    // Damaged journals are reported, not crashed on.
  }
  try {
    if (index != nullptr) ReleaseIsamFile(index);
    if (records != nullptr) LClose(records);
  } catch (const QVTError&) {
  }
  return 0;
}
