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
  const DBField* fields = table.Buffer().FieldTable(t);
  if (fields == nullptr) return;
  // The buffer holds buffer length + 1 bytes; each field takes its length + 1.
  const std::int64_t room = std::int64_t{table.Definition().BufferLength()} + 1;
  std::int64_t position = start;
  for (int i = 0; i <= table.Buffer().FieldCount(t); ++i) {
    const DBField& field = fields[i];
    if (field.GetLa() < 0 || field.GetLa() > kMaxBufferLength ||
        (i > 0 && TakesRoomInBuffer(field) && position + field.GetLa() + 1 > room)) {
      Refuse(sformat(TableMessageText(kTmFieldBeyondBuffer), t, i, field.Symbol().GetData(),
                     table.Definition().BufferLength()));
    }
    if (i > 0 && TakesRoomInBuffer(field)) position += field.GetLa() + 1;
  }
}

void CheckKey(const QVTFile& table, int k) {
  const QVTKey& key = table.Keys().Key(k);
  if (key.KeyLength() < 0 || key.KeyLength() > kMaxKeyLength) {
    Refuse(sformat(TableMessageText(kTmKeyTooShort), k, static_cast<long long>(0),
                   key.KeyLength()));
  }
  const DBField* fields = table.Buffer().FieldTable(0);
  const int count = table.Buffer().FieldCount(0);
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
  if (k > 0 && table.Definition().FileType() == QVTFile::kIsam &&
      table.Definition().IndexNodeLength() < key.KeyLength() + kIndexPageOverhead) {
    Refuse(sformat(TableMessageText(kTmNodeTooSmall), table.Definition().IndexNodeLength(), k,
                   key.KeyLength()));
  }
}

}  // namespace

std::int32_t FieldAreaStart(const QVTFile& table) {
  std::int32_t start = 1;
  if (table.Definition().HasRecordLink()) start += table.Definition().Is(QVTFile::kFlagPreviousGeneration) ? 4 : 8;
  if (table.Definition().HasRecordTypeByte()) start += 1;
  return start;
}

void CheckDefinition(const QVTFile& table) {
  if (table.Definition().BufferLength() < 0 || table.Definition().BufferLength() > kMaxBufferLength)
    Refuse(sformat(TableMessageText(kTmBadBufferLength), table.Definition().BufferLength()));
  // A table with a file type stores records: a record of no bytes gives a record file
  // without slots.
  if (table.Definition().FileType() != 0 && table.Definition().RecordLength() <= 0)
    Refuse(sformat(TableMessageText(kTmBadRecordLength), table.Definition().RecordLength(), table.Definition().FileType()));
  if (table.Definition().RecordLength() < 0 ||
      ((table.Definition().AccessMode() == QVTFile::kAccessOneRecord ||
        table.Definition().AccessMode() == QVTFile::kAccessFixed) &&
       table.Definition().RecordLength() > table.Definition().BufferLength() + 1)) {
    Refuse(sformat(TableMessageText(kTmRecordBeyondBuffer), table.Definition().RecordLength(),
                   table.Definition().BufferLength()));
  }
  const std::int32_t start = FieldAreaStart(table);
  for (int t = 0; t < QVTFile::kRecordTypeSlots; ++t) CheckRecordType(table, t, start);
  for (int k = 0; k <= table.Keys().KeyCount() && table.Keys().KeyCount() > 0; ++k) CheckKey(table, k);
}

}  // namespace qvtdb
