// The stored layout of QVTDBDoc (see db_doc.h). The table object travels as the bytes of
// its binary form; outside the designer they are skipped. Field counts and the table
// object's length are checked against the bytes left before anything is allocated.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/docs/doc_store_internal.h"
#include "Qvtappl/tools/tools_memfile.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/text/codepage.h"

namespace {

constexpr std::size_t kTableBytesChunk = 64 * 1024;
// Records of a record file stay below 32768 bytes (the continuation flag of a slot).
constexpr std::int32_t kMaxDefinitionRecordLength = 0x7FFF;

[[noreturn]] void ThrowDefinitionCorrupt(const std::string& utf8) {
  throw QVTError((std::string(qvtcom::kLoadFileCorruptError) + ": " +
                  platform::FromUtf8(platform::CodePage::k1252, utf8)).c_str());
}

// A field must fit the record it describes: a length outside the record would make every
// read and write of the field run past the record buffer. A definition whose record length
// is not set yet (0, as the designer leaves a new one) bounds its fields by the largest
// record.
void CheckStoredFieldLength(const DField& field, std::int32_t type, std::size_t element,
                            std::int32_t recordLength) {
  const std::int32_t length = field.GetLa();
  const std::int32_t bound = recordLength > 0 ? recordLength : kMaxDefinitionRecordLength;
  if (length >= 0 && length <= bound) return;
  ThrowDefinitionCorrupt("Feld " + std::string(field.Symbol().View()) +
                         " (Satzart " + std::to_string(type) + ", Nr. " + std::to_string(element) +
                         "): Länge " + std::to_string(length) + " passt nicht in die Satzlänge " +
                         std::to_string(bound));
}

// Reads the stored table object's bytes (length checked by the caller).
std::vector<unsigned char> ReadTableObjectBytes(persistent_store& store, std::int32_t length) {
  std::vector<unsigned char> bytes;
  for (std::size_t done = 0; done < static_cast<std::size_t>(length);) {
    const std::size_t step = std::min(kTableBytesChunk, static_cast<std::size_t>(length) - done);
    bytes.resize(done + step);
    if (store.read(bytes.data() + done, step, 1) != 1) throw QVTError(qvtcom::kReadBeyondEof);
    done += step;
  }
  return bytes;
}

// A table object read from its binary form.
std::unique_ptr<QVTFile> TableObjectFrom(const std::vector<unsigned char>& bytes) {
  QVTMemFile file;
  void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (copy == nullptr) throw std::bad_alloc();
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  file.Attach(copy, static_cast<std::uint32_t>(bytes.size()));
  persistent_QVTMemFile store(file);
  auto table = std::make_unique<QVTFile>();
  table->serialize(store, persistent::loading);
  return table;
}

}  // namespace

std::int16_t QVTDBDoc::version() const { return 1; }

void QVTDBDoc::StoreRecordType(persistent_store& store, std::int32_t type) {
  const auto t = static_cast<std::size_t>(type);
  const std::int32_t n = counts_[t];
  store << n;
  if (n <= 0) return;
  for (std::int32_t i = 0; i <= n; ++i) {
    DField& field = IsDesignerDocument() ? designer_[t].at(static_cast<std::size_t>(i))
                             : fields_[t][static_cast<std::size_t>(i)];
    field.serialize(store, storing);
  }
}

void QVTDBDoc::LoadRecordType(persistent_store& store, std::int32_t type) {
  const auto t = static_cast<std::size_t>(type);
  std::int32_t n = 0;
  store >> n;
  const std::int64_t left = store.BytesLeft();
  const std::int64_t records = n > 0 ? std::int64_t{n} + 1 : 0;
  if (n < 0 || (left >= 0 && records > left / qvtappl::internal::kMinStoredDFieldBytes)) {
    ThrowDefinitionCorrupt("Feldanzahl " + std::to_string(n) + " der Satzart " + std::to_string(type) +
                           (n < 0 ? std::string() : " passt nicht in die restlichen " + std::to_string(left) + " Bytes"));
  }
  counts_[t] = 0;
  if (n <= 0) return;
  const std::size_t elements = static_cast<std::size_t>(n) + 1;
  if (IsDesignerDocument()) {
    designer_[t].clear();
    designer_[t].resize(elements + 1);
    SetRecType(type);
    for (std::size_t i = 0; i < elements; ++i) {
      designer_[t][i].serialize(store, loading);
      CheckStoredFieldLength(designer_[t][i], type, i, setup_.recordLength_);
    }
    counts_[t] = n;
    return;
  }
  fields_[t] = std::make_unique<DField[]>(elements);
  SetRecType(type);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < elements; ++i) {
    DField& field = fields_[t][kept];
    field.serialize(store, loading);
    CheckStoredFieldLength(field, type, i, setup_.recordLength_);
    // A field an undefined ifdef excludes is gone at run time: its element takes the next.
    if (field.Is(kFieldFlagExcluded)) {
      field.ClearExtension();
    } else {
      ++kept;
    }
  }
  counts_[t] = kept > 0 ? static_cast<std::int32_t>(kept) - 1 : 0;
}

void QVTDBDoc::serialize(persistent_store& store, direction dir) {
  using qvtappl::internal::CheckDocStoredCount;
  std::int32_t reserved = 0;
  CString unused;
  TableSetup& setup = setup_;  // stored among the definition's own members
  if (dir == storing) {
    std::vector<unsigned char> tableBytes;
    if (table_ != nullptr) {
      QVTMemFile file;
      persistent_QVTMemFile tableStore(file);
      table_->serialize(tableStore, storing);
      tableBytes.assign(file.Data(), file.Data() + file.Size());
    }
    store << static_cast<std::int32_t>(tableBytes.size());
    if (store.IsBinary() && !tableBytes.empty() &&
        store.write(tableBytes.data(), tableBytes.size(), 1) != 1) {
      throw QVTError(qvtcom::kStoreWriteError);
    }
    QVTDataDoc::serialize(store, dir);
    store << tableName_ << setup.fileCount_ << setup.tablesText_ << setup.keyCount_ << setup.mainKeys_
          << setup.keyText_ << setup.appSettingA_ << setup.appSettingB_ << setup.blockSize_ << setup.fileMode_
          << setup.organisation_ << setup.encrypted_ << setup.indexBlock_ << setup.chaining_ << setup.fileType_
          << setup.recordLength_          << std::int32_t{kRecordTypes};
    for (std::int32_t t = 0; t < kRecordTypes; ++t) StoreRecordType(store, t);
    store << setup.specialText_ << setup.specialTextEdited_ << reserved << setup.tablesTextEdited_
          << setup.keyTextEdited_ << unused << unused;
    return;
  }

  // The program made before names fields that loading replaces.
  ReleaseProgram();
  ReleaseFieldProxies();
  std::int32_t tableLength = 0;
  store >> tableLength;
  if (tableLength < 0 || store.IsBinary()) CheckDocStoredCount(store, tableLength, 1, "table object length");
  if (tableLength > 0 && store.IsBinary()) {
    const std::vector<unsigned char> bytes = ReadTableObjectBytes(store, tableLength);
    if (IsDesignerDocument()) table_ = TableObjectFrom(bytes);
  }
  QVTDataDoc::serialize(store, dir);
  std::int32_t typeCount = 0;
  store >> tableName_ >> setup.fileCount_ >> setup.tablesText_ >> setup.keyCount_ >> setup.mainKeys_ >> setup.keyText_ >>
      setup.appSettingA_ >> setup.appSettingB_ >> setup.blockSize_ >> setup.fileMode_ >> setup.organisation_ >>
      setup.encrypted_ >> setup.indexBlock_ >> setup.chaining_ >> setup.fileType_ >> setup.recordLength_ >> typeCount;
  if (setup.recordLength_ < 0 || setup.recordLength_ > kMaxDefinitionRecordLength) {
    ThrowDefinitionCorrupt("Satzlänge " + std::to_string(setup.recordLength_));
  }
  if (typeCount < 0 || typeCount > kRecordTypes) {
    throw QVTError((std::string(qvtcom::kLoadFileCorruptError) + ": record-type count " +
                    std::to_string(typeCount)).c_str());
  }
  recTypeCount_ = typeCount;
  FreeRunFields();
  for (std::int32_t t = 0; t < typeCount; ++t) LoadRecordType(store, t);
  SetRecType(0);
  store >> setup.specialText_ >> setup.specialTextEdited_ >> reserved >> setup.tablesTextEdited_ >>
      setup.keyTextEdited_ >> unused >> unused;
  if (IsDesignerDocument()) {
    if (setup.tablesTextEdited_.empty()) setup.tablesTextEdited_ = setup.tablesText_;
    if (setup.specialTextEdited_.empty()) setup.specialTextEdited_ = setup.specialText_;
    if (setup.keyTextEdited_.empty()) setup.keyTextEdited_ = setup.keyText_;
  }
}
