// The table definition: its stored form (items 1-22), the record-type and key tables, the
// file names, and the comparison of two definitions.
//
// Stored form (binary: int32 little-endian, texts in the object store's string form;
// text: one line per number, framed by "QVTFile" and "End QVTFile"):
//   1 full name  2 short name  3 extended file name  4 record link flag  5 reserved
//   6 index node length  7 file type  8 flags  9 access mode  10 record length
//   11 encrypted flag  12 options  13 buffer length  14 key path count
//   15 record-type byte flag  16 0  17 0  18 record-type slots (3)
//   19/20 per slot: field count n, then fields 0..n when n > 0
//   21 key path count again  22 key definitions 0..count when count > 0
// A definition comes from files, user blocks and the table server, so loading reads into
// a separate object, checks it whole (table_definition_check.cpp) and only then takes it.
#include <cstring>
#include <utility>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_definition_internal.h"
#include "Qvtdb/tables/table_messages.h"

namespace {

dynamic::factory<QVTFile> tableFactory;

// Each stored field takes at least this many bytes in a binary store (length, type code,
// two text lengths); a stored count that the rest of the store cannot hold is damage.
constexpr std::int64_t kMinStoredFieldBytes = 16;
constexpr std::int64_t kMinStoredKeyBytes = 20;

void CheckStoredCount(persistent_store& store, std::int32_t count, std::int64_t bytesEach,
                      std::int32_t limit, qvtdb::TableMessage message, int slot) {
  if (count < 0 || count > limit) {
    throw QVTError(message == qvtdb::kTmBadFieldCount
                       ? sformat(qvtdb::TableMessageText(message), slot, count)
                       : sformat(qvtdb::TableMessageText(message), count));
  }
  // The entries (count + 1 with entry 0) must fit the bytes that are left.
  const std::int64_t left = store.BytesLeft();
  if (store.IsBinary() && left >= 0 && (std::int64_t{count} + 1) * bytesEach > left)
    throw QVTError(qvtcom::kReadBeyondEof);
}

}  // namespace

void TableDefinition::SerializeItems(persistent_store& store, persistent::direction dir,
                                     std::int32_t& keyCount) {
  if (dir == persistent::storing) {
    store << full_name_ << short_name_ << extended_name_ << record_link_flag_ << reserved_
          << index_node_length_ << file_type_ << flags_ << access_mode_ << record_length_
          << encrypted_ << options_ << buffer_length_ << keyCount << record_type_byte_flag_;
    return;
  }
  store >> full_name_ >> short_name_ >> extended_name_ >> record_link_flag_ >> reserved_ >>
      index_node_length_ >> file_type_ >> flags_ >> access_mode_ >> record_length_ >>
      encrypted_ >> options_ >> buffer_length_ >> keyCount >> record_type_byte_flag_;
}

void TableDefinition::SetNames(const SString& fullName, const SString& shortName,
                               const SString& extendedName) {
  full_name_ = fullName;
  short_name_ = shortName;
  extended_name_ = extendedName;
}

bool TableDefinition::IsExtendedFile() const {
  return record_link_flag_ != 0 && !extended_name_.Empty() && !(extended_name_ == "LEER") &&
         !(extended_name_ == "FREI");
}

std::int16_t QVTFile::version() const { return 1; }

void QVTFile::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  const std::int32_t zero = 0;
  if (dir == storing) {
    const std::int32_t slots = kRecordTypeSlots;
    std::int32_t keyCount = keys_.KeyCount();
    store << persistent_label{"QVTFile"};
    definition_.SerializeItems(store, dir, keyCount);
    store << zero << zero << slots;
    for (int t = 0; t < kRecordTypeSlots; ++t) {
      DBField* fields = buffer_.FieldTable(t);
      const std::int32_t n = fields != nullptr ? buffer_.FieldCount(t) : 0;
      store << n;
      for (std::int32_t i = 0; n != 0 && i <= n; ++i) fields[i].serialize(store, dir);
    }
    store << keyCount;
    for (std::int32_t k = 0; keyCount != 0 && k <= keyCount; ++k) keys_.Key(k).serialize(store, dir);
    store << persistent_label{"End QVTFile"};
    return;
  }

  QVTFile loaded;
  std::int32_t ignored = 0;
  std::int32_t slots = 0;
  std::int32_t storedKeyCount = 0;
  store >> persistent_label{"QVTFile"};
  loaded.definition_.SerializeItems(store, dir, storedKeyCount);
  store >> ignored >> ignored >> slots;
  if (slots < 0 || slots > kRecordTypeSlots)
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmBadRecordTypeCount), slots));
  for (int t = 0; t < slots; ++t) {
    std::int32_t n = 0;
    store >> n;
    if (n == 0) continue;
    CheckStoredCount(store, n, kMinStoredFieldBytes, qvtdb::kMaxFieldsPerType,
                     qvtdb::kTmBadFieldCount, t);
    loaded.buffer_.AllocDBFields(t, n);
    DBField* fields = loaded.buffer_.FieldTable(t);
    for (std::int32_t i = 0; i <= n; ++i) fields[i].serialize(store, dir);
  }
  std::int32_t keyCount = 0;
  store >> keyCount;
  if (keyCount != storedKeyCount) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmKeyCountMismatch),
                           storedKeyCount, keyCount));
  }
  if (keyCount != 0) {
    CheckStoredCount(store, keyCount, kMinStoredKeyBytes, qvtdb::kMaxKeyPaths,
                     qvtdb::kTmBadKeyCount, 0);
    loaded.keys_.AllocKeys(keyCount);
    for (std::int32_t k = 0; k <= keyCount; ++k) loaded.keys_.Key(k).serialize(store, dir);
  }
  store >> persistent_label{"End QVTFile"};
  qvtdb::CheckDefinition(loaded);
  std::swap(definition_, loaded.definition_);
  buffer_.SwapFields(loaded.buffer_);
  keys_.Swap(loaded.keys_);
  buffer_.ForgetRecordTypeByte();
}

bool QVTFile::DBDCompare(QVTFile& other) {
  const int types = buffer_.RecTypeCount();
  if (types != other.buffer_.RecTypeCount()) return true;
  SetRecType(0);
  other.SetRecType(0);
  if (keys_.KeyCount() != other.keys_.KeyCount() ||
      definition_.RecordLength() != other.definition_.RecordLength() ||
      definition_.IndexNodeLength() != other.definition_.IndexNodeLength())
    return true;
  // Record types are compared slot by slot: a definition may leave a slot free (types 0
  // and 2), and counting up to the number of defined types would ask for the free one.
  for (int t = 0; t < kRecordTypeSlots; ++t) {
    const bool here = buffer_.FieldTable(t) != nullptr;
    if (here != (other.buffer_.FieldTable(t) != nullptr)) return true;
    if (!here) continue;
    SetRecType(t);
    other.SetRecType(t);
    const int fieldCount = buffer_.GetDBnFields();
    if (fieldCount != other.buffer_.GetDBnFields()) return true;
    for (int k = 1; k <= keys_.KeyCount(); ++k) {
      const QVTKey& a = keys_.Key(k);
      const QVTKey& b = other.keys_.Key(k);
      if (a.FieldCount() != b.FieldCount() || a.KeyLength() != b.KeyLength() ||
          a.Flags() != b.Flags())
        return true;
    }
    const DBField* fields = buffer_.GetDBFields();
    const DBField* otherFields = other.buffer_.GetDBFields();
    for (int i = 1; i <= fieldCount; ++i) {
      const DBField& a = fields[i];
      const DBField& b = otherFields[i];
      if (a.GetLa() != b.GetLa() || a.GetTy() != b.GetTy() || !(a.Symbol() == b.Symbol()))
        return true;
    }
  }
  return false;
}

void QVTFile::AllocRecordBuffer(int withLink) {
  qvtdb::CheckDefinition(*this);
  buffer_.Layout(withLink);
}
