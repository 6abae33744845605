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

void QVTFileDefinitionAccess::SwapDefinition(QVTFile& a, QVTFile& b) {
  using std::swap;
  swap(a.extended_name_, b.extended_name_);
  swap(a.full_name_, b.full_name_);
  swap(a.short_name_, b.short_name_);
  swap(a.record_link_flag_, b.record_link_flag_);
  swap(a.reserved_, b.reserved_);
  swap(a.index_node_length_, b.index_node_length_);
  swap(a.file_type_, b.file_type_);
  swap(a.flags_, b.flags_);
  swap(a.access_mode_, b.access_mode_);
  swap(a.record_length_, b.record_length_);
  swap(a.encrypted_, b.encrypted_);
  swap(a.options_, b.options_);
  swap(a.buffer_length_, b.buffer_length_);
  swap(a.key_count_, b.key_count_);
  swap(a.record_type_byte_flag_, b.record_type_byte_flag_);
  for (int t = 0; t < QVTFile::kRecordTypeSlots; ++t) {
    swap(a.field_tables_[t], b.field_tables_[t]);
    swap(a.field_counts_[t], b.field_counts_[t]);
  }
  swap(a.fields_, b.fields_);
  swap(a.field_count_, b.field_count_);
  swap(a.current_type_, b.current_type_);
  swap(a.keys_, b.keys_);
}

std::int16_t QVTFile::version() const { return 1; }

void QVTFile::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  const std::int32_t zero = 0;
  if (dir == storing) {
    const std::int32_t slots = kRecordTypeSlots;
    store << persistent_label{"QVTFile"} << full_name_ << short_name_ << extended_name_
          << record_link_flag_ << reserved_ << index_node_length_ << file_type_ << flags_
          << access_mode_ << record_length_ << encrypted_ << options_ << buffer_length_
          << key_count_ << record_type_byte_flag_ << zero << zero << slots;
    for (int t = 0; t < kRecordTypeSlots; ++t) {
      const std::int32_t n = field_tables_[t] ? field_counts_[t] : 0;
      store << n;
      for (std::int32_t i = 0; n != 0 && i <= n; ++i) field_tables_[t][i].serialize(store, dir);
    }
    store << key_count_;
    for (std::int32_t k = 0; key_count_ != 0 && k <= key_count_; ++k) keys_[k].serialize(store, dir);
    store << persistent_label{"End QVTFile"};
    return;
  }

  QVTFile loaded;
  std::int32_t ignored = 0;
  std::int32_t slots = 0;
  store >> persistent_label{"QVTFile"} >> loaded.full_name_ >> loaded.short_name_ >>
      loaded.extended_name_ >> loaded.record_link_flag_ >> loaded.reserved_ >>
      loaded.index_node_length_ >> loaded.file_type_ >> loaded.flags_ >> loaded.access_mode_ >>
      loaded.record_length_ >> loaded.encrypted_ >> loaded.options_ >> loaded.buffer_length_ >>
      loaded.key_count_ >> loaded.record_type_byte_flag_ >> ignored >> ignored >> slots;
  if (slots < 0 || slots > kRecordTypeSlots)
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmBadRecordTypeCount), slots));
  for (int t = 0; t < slots; ++t) {
    std::int32_t n = 0;
    store >> n;
    if (n == 0) continue;
    CheckStoredCount(store, n, kMinStoredFieldBytes, qvtdb::kMaxFieldsPerType,
                     qvtdb::kTmBadFieldCount, t);
    loaded.AllocDBFields(t, n);
    for (std::int32_t i = 0; i <= n; ++i) loaded.field_tables_[t][i].serialize(store, dir);
  }
  std::int32_t keyCount = 0;
  store >> keyCount;
  if (keyCount != loaded.key_count_) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmKeyCountMismatch),
                           loaded.key_count_, keyCount));
  }
  if (keyCount != 0) {
    CheckStoredCount(store, keyCount, kMinStoredKeyBytes, qvtdb::kMaxKeyPaths,
                     qvtdb::kTmBadKeyCount, 0);
    loaded.AllocKeys(keyCount);
    for (std::int32_t k = 0; k <= keyCount; ++k) loaded.keys_[k].serialize(store, dir);
  }
  store >> persistent_label{"End QVTFile"};
  qvtdb::CheckDefinition(loaded);
  QVTFileDefinitionAccess::SwapDefinition(*this, loaded);
  record_type_byte_ = nullptr;
}

void QVTFile::AllocDBFields(int slot, int n) {
  if (slot < 0 || slot >= kRecordTypeSlots || n < 0 || n > qvtdb::kMaxFieldsPerType)
    throw QVTError("Invalid Record Type");
  field_tables_[slot] = std::make_unique<DBField[]>(static_cast<std::size_t>(n) + 1);
  field_counts_[slot] = n;
  SetRecType(slot);
}

void QVTFile::AllocKeys(int n) {
  if (n < 0 || n > qvtdb::kMaxKeyPaths)
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmBadKeyCount), n));
  keys_ = std::make_unique<QVTKey[]>(static_cast<std::size_t>(n) + 1);
  key_count_ = n;
}

void QVTFile::SetRecType(int t) {
  if (t < 0 || t >= kRecordTypeSlots || !field_tables_[t]) throw QVTError("Invalid Record Type");
  fields_ = field_tables_[t].get();
  field_count_ = field_counts_[t];
  current_type_ = t;
}

int QVTFile::RecTypeCount() const {
  int count = 0;
  for (const auto& table : field_tables_)
    if (table) ++count;
  return count;
}

DBField* QVTFile::FieldTable(int t) const {
  return t >= 0 && t < kRecordTypeSlots ? field_tables_[t].get() : nullptr;
}

int QVTFile::FieldCount(int t) const {
  return t >= 0 && t < kRecordTypeSlots && field_tables_[t] ? field_counts_[t] : 0;
}

void QVTFile::DBInfo(QVTDBInfo& info) const {
  info.field_count = field_count_;
  info.fields = fields_;
  info.record_buffer = record_buffer_.get();
}

int QVTFile::SubKeyCount(int k) const {
  return k >= 0 && k <= key_count_ && keys_ ? keys_[k].FieldCount() : 0;
}

int QVTFile::GetKeylen(int k) const {
  return k >= 0 && k <= key_count_ && keys_ ? keys_[k].KeyLength() : 0;
}

char* QVTFile::GetAktKey(int k) {
  return k >= 0 && k <= key_count_ && keys_ ? keys_[k].AktKey() : nullptr;
}

char* QVTFile::GetOldKey(int k) {
  return k >= 0 && k <= key_count_ && keys_ ? keys_[k].OldKey() : nullptr;
}

QVTKey& QVTFile::Key(int k) { return keys_[k]; }
const QVTKey& QVTFile::Key(int k) const { return keys_[k]; }

void QVTFile::SetNames(const SString& fullName, const SString& shortName,
                       const SString& extendedName) {
  full_name_ = fullName;
  short_name_ = shortName;
  extended_name_ = extendedName;
}

bool QVTFile::IsExtendedFile() const {
  return record_link_flag_ != 0 && !extended_name_.Empty() && !(extended_name_ == "LEER") &&
         !(extended_name_ == "FREI");
}

SString QVTFile::QVTName(SString name) {
  name.ToUpper();
  if (name.Len() == 2) return SString("QVT1") + name + SString("00");
  if (name.Len() == 4) return SString("QVT1") + name;
  return name;
}

SString QVTFile::DBName(const char* name) {
  SString upper(name != nullptr ? name : "");
  upper.ToUpper();
  switch (upper.Len()) {
    case 2:
      return upper + SString(".DB");
    case 4:
      return upper.Left(2) + SString(".DB");
    case 8:
      return upper.Mid(5, 2) + SString(".DB");  // characters 5 and 6 (Mid counts from 1)
    default:
      return upper;
  }
}

bool QVTFile::DBDCompare(QVTFile& other) {
  const int types = RecTypeCount();
  if (types != other.RecTypeCount()) return true;
  SetRecType(0);
  other.SetRecType(0);
  if (key_count_ != other.key_count_ || record_length_ != other.record_length_ ||
      index_node_length_ != other.index_node_length_)
    return true;
  // Record types are compared slot by slot: a definition may leave a slot free (types 0
  // and 2), and counting up to the number of defined types would ask for the free one.
  for (int t = 0; t < kRecordTypeSlots; ++t) {
    const bool here = field_tables_[t] != nullptr;
    if (here != (other.field_tables_[t] != nullptr)) return true;
    if (!here) continue;
    SetRecType(t);
    other.SetRecType(t);
    if (field_count_ != other.field_count_) return true;
    for (int k = 1; k <= key_count_; ++k) {
      const QVTKey& a = keys_[k];
      const QVTKey& b = other.keys_[k];
      if (a.FieldCount() != b.FieldCount() || a.KeyLength() != b.KeyLength() ||
          a.Flags() != b.Flags())
        return true;
    }
    for (int i = 1; i <= field_count_; ++i) {
      const DBField& a = fields_[i];
      const DBField& b = other.fields_[i];
      if (a.GetLa() != b.GetLa() || a.GetTy() != b.GetTy() || !(a.Symbol() == b.Symbol()))
        return true;
    }
  }
  return false;
}
