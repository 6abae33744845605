// The check of a table definition before a record buffer is laid out from it. Definitions
// arrive from files, record-file user blocks and the table server; every length in them is
// outside input, so every length that decides where bytes go is checked here.
#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/field_type.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_definition_internal.h"
#include "Qvtdb/tables/table_messages.h"

namespace qvtdb {
namespace {

[[noreturn]] void Refuse(const SString& detail) { throw QVTError(detail.GetData()); }

bool TakesRoomInBuffer(const DBField& field) {
  const fieldtype type = field.GetType();
  return type != kFieldVarText && type != kFieldLongBinary;
}

void CheckRecordType(const QVTFile& table, int t, std::int32_t start) {
  const DBField* fields = table.FieldTable(t);
  if (fields == nullptr) return;
  // The buffer holds buffer length + 1 bytes; each field takes its length + 1.
  const std::int64_t room = std::int64_t{table.BufferLength()} + 1;
  std::int64_t position = start;
  for (int i = 0; i <= table.FieldCount(t); ++i) {
    const DBField& field = fields[i];
    if (field.GetLa() < 0 || field.GetLa() > kMaxBufferLength ||
        (i > 0 && TakesRoomInBuffer(field) && position + field.GetLa() + 1 > room)) {
      Refuse(sformat(TableMessageText(kTmFieldBeyondBuffer), t, i, field.Symbol().GetData(),
                     table.BufferLength()));
    }
    if (i > 0 && TakesRoomInBuffer(field)) position += field.GetLa() + 1;
  }
}

void CheckKey(const QVTFile& table, int k) {
  const QVTKey& key = table.Key(k);
  if (key.KeyLength() < 0 || key.KeyLength() > kMaxKeyLength) {
    Refuse(sformat(TableMessageText(kTmKeyTooShort), k, static_cast<long long>(0),
                   key.KeyLength()));
  }
  const DBField* fields = table.FieldTable(0);
  const int count = table.FieldCount(0);
  std::int64_t total = 0;
  for (int j = 0; j < key.FieldCount(); ++j) {
    const int number = key.FieldNumber(j);
    if (fields == nullptr || number < 1 || number > count)
      Refuse(sformat(TableMessageText(kTmKeyFieldMissing), k, j + 1, number));
    total += fields[number].GetLa();
  }
  if (total > key.KeyLength()) {
    Refuse(sformat(TableMessageText(kTmKeyTooShort), k, static_cast<long long>(total),
                   key.KeyLength()));
  }
  if (k > 0 && table.FileType() == QVTFile::kIsam &&
      table.IndexNodeLength() < key.KeyLength() + kIndexPageOverhead) {
    Refuse(sformat(TableMessageText(kTmNodeTooSmall), table.IndexNodeLength(), k,
                   key.KeyLength()));
  }
}

}  // namespace

std::int32_t FieldAreaStart(const QVTFile& table) {
  std::int32_t start = 1;
  if (table.HasRecordLink()) start += table.Is(QVTFile::kFlagPreviousGeneration) ? 4 : 8;
  if (table.HasRecordTypeByte()) start += 1;
  return start;
}

void CheckDefinition(const QVTFile& table) {
  if (table.BufferLength() < 0 || table.BufferLength() > kMaxBufferLength)
    Refuse(sformat(TableMessageText(kTmBadBufferLength), table.BufferLength()));
  // A table with a file type stores records: a record of no bytes gives a record file
  // without slots.
  if (table.FileType() != 0 && table.RecordLength() <= 0)
    Refuse(sformat(TableMessageText(kTmBadRecordLength), table.RecordLength(), table.FileType()));
  if (table.RecordLength() < 0 ||
      ((table.AccessMode() == QVTFile::kAccessOneRecord ||
        table.AccessMode() == QVTFile::kAccessFixed) &&
       table.RecordLength() > table.BufferLength() + 1)) {
    Refuse(sformat(TableMessageText(kTmRecordBeyondBuffer), table.RecordLength(),
                   table.BufferLength()));
  }
  const std::int32_t start = FieldAreaStart(table);
  for (int t = 0; t < QVTFile::kRecordTypeSlots; ++t) CheckRecordType(table, t, start);
  for (int k = 0; k <= table.KeyCount() && table.KeyCount() > 0; ++k) CheckKey(table, k);
}

}  // namespace qvtdb
