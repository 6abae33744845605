// The dBase table server. Opening checks each file's bytes before the xbase library
// reads them (dbf_files.h) and closes whatever it opened when it fails part-way. Every
// write takes the table's lock exclusively, every read shared (table_lock.h); under the
// lock the server first reads the record count and the indexes' root nodes again, then
// works, then flushes, so a server of another process sees each change once the call
// returns. The xbase library keeps the open indexes up to date on appends and rewrites.
#include "dbase_server/dvdbf.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "dbase_server/dbf_files.h"
#include "dbase_server/field_mapping.h"
#include "dbase_server/ndx_index.h"
#include "dbase_server/open_names.h"
#include "dbase_server/xbase_library.h"
#include "platform/base/text_or_empty.h"

namespace dvxdb {

namespace {

constexpr const char* kTextCannotOpenTable = "Kann Tabelle nicht oeffnen";
constexpr const char* kTextCannotOpenIndex = "Kann Index nicht oeffnen : ";
constexpr const char* kTextNoFields = "Tabelle enth\xE4lt keine Felder";  // 1252
constexpr const char* kTextReadFailed = "Fehler beim lesen des Datensatzes";
constexpr const char* kTextWriteFailed = "Fehler beim schreiben des Datensatzes";
constexpr const char* kTextDeleteFailed = "Fehler beim loeschen des Datensatzes";
constexpr const char* kTextTableLocked = "Tabelle ist gesperrt";
constexpr const char* kTextBadValue = "Ungueltiger Wert fuer Feld ";

constexpr int kStatusLocked = 1;
constexpr int kStatusKeyNotFound = 2;
constexpr int kStatusNoRecord = 3;
constexpr std::size_t kMaxKeyText = 127;
// How long a call waits for another server's hold on the table.
constexpr std::uint32_t kLockTimeoutMs = 30000;

[[noreturn]] void Fail(const std::string& text) { throw QVTError(text.c_str(), 0, 0); }

bool Hit(xbShort rc) { return rc == XB_NO_ERROR || rc == XB_FOUND; }

std::string KeyValueText(const SString& s) {
  return std::string(s.View());
}

}  // namespace

DVDBF::DVDBF() : dbf_(std::make_unique<xbDbf>(&XBaseLibrary())) {}

DVDBF::~DVDBF() { DVDBClose(); }

int DVDBF::DVDBOpen(const char* name) {
  fields_.clear();
  const OpenNames names = ParseOpenNames(platform::TextOrEmpty(name));
  OpenTable(names.table);
  for (std::size_t i = 0; i < names.indexes.size(); ++i) {
    if (i == kMaxIndexes) Fail(kTextCannotOpenIndex + names.indexes[i].name + " (mehr als 20 Indexe)");
    OpenIndex(names.indexes[i].name, names.indexes[i].numeric);
  }
  const xbLong count = dbf_->FieldCount();
  if (count <= 0) Fail(kTextNoFields);
  for (xbShort i = 0; i < count; ++i) {
    auto slot = std::make_unique<FieldSlot>();
    slot->dbf_type = dbf_->GetFieldType(i);
    slot->dbf_length = dbf_->GetFieldLen(i);
    const FieldValueShape shape = ShapeOfDbfField(slot->dbf_type, slot->dbf_length, dbf_->GetFieldDecimal(i));
    slot->value.SetLaTy(shape.length, shape.type_code);
    slot->value.SetSymbol(SString(dbf_->GetFieldName(i)));
    longest_field_ = std::max(longest_field_, slot->dbf_length);
    fields_.push_back(std::move(slot));
  }
  return 0;
}

void DVDBF::OpenTable(const std::string& name) {
  std::string native;
  std::string error;
  if (!NativeTableFile(name, ".dbf", &native, &error)) Fail(std::string(kTextCannotOpenTable) + " : " + error);
  if (!lock_.Open(native)) Fail(kTextCannotOpenTable);
  if (!lock_.Acquire(platform::LockKind::kShared, kLockTimeoutMs)) Fail(kTextTableLocked);
  TableLockHold hold(lock_);
  const std::optional<std::string> damage = CheckTableFile(native, false);
  if (!damage) Fail(kTextCannotOpenTable);
  if (*damage == kDbfNoFields) Fail(kTextNoFields);
  if (!damage->empty()) Fail(std::string(kTextCannotOpenTable) + " : " + name + ": " + *damage);
  if (dbf_->OpenDatabase(native.c_str()) != XB_NO_ERROR) Fail(kTextCannotOpenTable);
  dbf_open_ = true;
}

void DVDBF::OpenIndex(const std::string& name, bool numeric) {
  std::string native;
  std::string error;
  if (!NativeTableFile(name, ".ndx", &native, &error)) Fail(kTextCannotOpenIndex + name);
  if (!lock_.Acquire(platform::LockKind::kShared, kLockTimeoutMs)) Fail(kTextTableLocked);
  TableLockHold hold(lock_);
  const std::optional<std::string> damage = CheckTableFile(native, true);
  if (!damage) Fail(kTextCannotOpenIndex + name);
  if (!damage->empty()) Fail(kTextCannotOpenIndex + name + " (" + *damage + ")");
  auto index = std::make_unique<NdxIndex>(dbf_.get());
  if (index->Open(native.c_str()) != XB_NO_ERROR) {
    // The table must not close the index's file either.
    dbf_->RemoveIndexFromIxList(index.get());
    Fail(kTextCannotOpenIndex + name);
  }
  indexes_.push_back(std::move(index));
  numeric_.push_back(numeric);
  positioned_.push_back(false);
}

int DVDBF::DVDBClose() {
  // The field objects themselves live on until the server goes: the run time lets go of
  // its bindings to them only after the close.
  for (std::unique_ptr<FieldSlot>& slot : fields_) {
    slot->value.Delete();
    slot->bound = false;
  }
  if (dbf_open_) {
    // The library writes the table header and the indexes' header nodes back as it
    // closes them: under the lock, and read again first, so it writes what is current
    // rather than undo another server's appends. Without the lock it closes all the same.
    const bool locked = LockAndRefresh(platform::LockKind::kExclusive);
    for (std::unique_ptr<NdxIndex>& index : indexes_) index->CloseIndex();
    dbf_->CloseDatabase(0);
    if (locked) lock_.Release();
  }
  dbf_open_ = false;
  indexes_.clear();
  numeric_.clear();
  positioned_.clear();
  lock_.Close();
  key_number_ = 0;
  longest_field_ = 0;
  return 0;
}

bool DVDBF::LockAndRefresh(platform::LockKind kind) {
  if (!lock_.Acquire(kind, kLockTimeoutMs)) return false;
  // Flushing a stream also drops what it had read ahead, which another server may have
  // changed since; without that a read inside the old buffer would see the old bytes.
  FlushFiles();
  // Reading the "real delete" switch again re-reads the table header with its count.
  dbf_->RealDeleteOff();
  for (std::unique_ptr<NdxIndex>& index : indexes_) index->RereadHeader();
  return true;
}

void DVDBF::FlushFiles() {
  dbf_->Flush();
  for (std::unique_ptr<NdxIndex>& index : indexes_) index->Flush();
}

int DVDBF::DVDBRead(int keyNo, int count, const SString* values) {
  if (!dbf_open_ || keyNo < 0 || keyNo > static_cast<int>(indexes_.size())) return kStatusNoRecord;
  key_number_ = keyNo;
  const std::string text = count > 0 && values != nullptr ? KeyValueText(values[0]) : std::string();
  if (!LockAndRefresh(platform::LockKind::kShared)) return kStatusLocked;
  TableLockHold hold(lock_);
  return keyNo == 0 ? ReadByRecordNumber(text) : ReadByKey(keyNo, text);
}

int DVDBF::ReadByRecordNumber(const std::string& text) {
  std::int64_t number = 0;
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, number);
  if (parsed.ec != std::errc() || parsed.ptr != end || number == 0) return kStatusNoRecord;
  xbShort rc = XB_INVALID_RECORD;
  if (number == -1) {
    rc = dbf_->GetLastRecord();
  } else if (number > 0 && number <= 0xFFFFFFFF) {
    rc = dbf_->GetRecord(static_cast<xbULong>(number));
  }
  if (rc != XB_NO_ERROR) Fail(kTextReadFailed);
  GetFields();
  return 0;
}

int DVDBF::ReadByKey(int key_number, const std::string& text) {
  const std::string key = text.substr(0, kMaxKeyText);
  DVDBSetKey(key.c_str(), static_cast<int>(key.size()));
  NdxIndex& index = *indexes_[static_cast<std::size_t>(key_number - 1)];
  const xbShort rc = numeric_[static_cast<std::size_t>(key_number - 1)] ? index.FindKey(qvtcom::ParseCDouble(key.c_str()))
                                                                        : index.FindKey(key.c_str());
  // A miss leaves the index on the next key, from where the script may step.
  positioned_[static_cast<std::size_t>(key_number - 1)] = rc == XB_NO_ERROR || rc == XB_FOUND || rc == XB_NOT_FOUND;
  if (!Hit(rc)) return kStatusKeyNotFound;
  GetFields();
  return 0;
}

int DVDBF::DVDBMove(int steps) {
  if (!dbf_open_) return kStatusNoRecord;
  if (!LockAndRefresh(platform::LockKind::kShared)) return kStatusLocked;
  TableLockHold hold(lock_);
  if (steps == 0) {
    const xbLong current = dbf_->GetCurRecNo();
    if (current <= 0 || dbf_->GetRecord(static_cast<xbULong>(current)) != XB_NO_ERROR) return kStatusNoRecord;
    GetFields();
    return 0;
  }
  NdxIndex* index = key_number_ > 0 ? indexes_[static_cast<std::size_t>(key_number_ - 1)].get() : nullptr;
  if (index != nullptr && !positioned_[static_cast<std::size_t>(key_number_ - 1)]) return kStatusNoRecord;
  const bool forward = steps > 0;
  for (std::int64_t n = std::abs(std::int64_t{steps}); n > 0; --n) {
    xbShort rc;
    if (index != nullptr) {
      rc = forward ? index->GetNextKey() : index->GetPrevKey();
    } else {
      rc = forward ? dbf_->GetNextRecord() : dbf_->GetPrevRecord();
    }
    if (rc != XB_NO_ERROR) return kStatusNoRecord;
  }
  GetFields();
  return 0;
}

void DVDBF::GetFields() {
  std::vector<char> buffer(static_cast<std::size_t>(longest_field_) + 1);
  std::string value;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    FieldSlot& slot = *fields_[i];
    if (!slot.bound) continue;
    const auto n = static_cast<xbShort>(i);
    if (slot.dbf_type == 'F') {
      slot.value.Format(dbf_->GetDoubleField(n));
      continue;
    }
    std::fill(buffer.begin(), buffer.end(), '\0');
    dbf_->GetRawField(n, buffer.data());
    buffer[static_cast<std::size_t>(slot.dbf_length)] = '\0';
    if (DbfTextToValue(slot.dbf_type, std::string_view(buffer.data(), std::strlen(buffer.data())), &value))
      slot.value.Assign(value.c_str());
  }
}

void DVDBF::PutFields() {
  std::string text;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    FieldSlot& slot = *fields_[i];
    if (!slot.bound) continue;
    const auto n = static_cast<xbShort>(i);
    const char* data = slot.value.GetData();
    const std::string value(data, data != nullptr ? strnlen(data, static_cast<std::size_t>(slot.value.GetLa())) : 0);
    xbShort rc = XB_NO_ERROR;
    if (slot.dbf_type == 'F') {
      rc = dbf_->PutDoubleField(n, qvtcom::ParseCDouble(value.c_str()));
    } else if (ValueToDbfText(slot.dbf_type, value, &text)) {
      // The library refuses an empty date or number; blanks are the empty value.
      rc = text.empty() ? dbf_->PutRawField(n, std::string(static_cast<std::size_t>(slot.dbf_length), ' ').c_str())
                        : dbf_->PutField(n, text.c_str());
    }
    if (rc != XB_NO_ERROR) Fail(kTextBadValue + std::string(slot.value.Symbol().View()));
  }
}

int DVDBF::DVDBWrite() {
  if (!dbf_open_) Fail(kTextWriteFailed);
  PutFields();
  if (!LockAndRefresh(platform::LockKind::kExclusive)) Fail(kTextTableLocked);
  TableLockHold hold(lock_);
  const xbShort rc = append_ ? dbf_->AppendRecord() : dbf_->PutRecord();
  FlushFiles();
  if (rc != XB_NO_ERROR) Fail(kTextWriteFailed);
  return 0;
}

int DVDBF::DVDBDelete() {
  if (!dbf_open_ || dbf_->GetCurRecNo() <= 0) Fail(kTextDeleteFailed);
  if (!LockAndRefresh(platform::LockKind::kExclusive)) Fail(kTextTableLocked);
  TableLockHold hold(lock_);
  // The mark is written at once, so a failure reaches the script that deleted.
  xbShort rc = dbf_->DeleteRecord();
  if (rc == XB_NO_ERROR) rc = dbf_->PutRecord();
  FlushFiles();
  if (rc != XB_NO_ERROR) Fail(kTextDeleteFailed);
  return 0;
}

int DVDBF::DVDBClear() {
  if (dbf_open_) dbf_->BlankRecord();
  return 0;
}

DBFieldBase* DVDBF::DVDBFindSymbol(const char* name) {
  if (!dbf_open_ || name == nullptr) return nullptr;
  const xbShort n = dbf_->GetFieldNo(name);
  if (n < 0 || static_cast<std::size_t>(n) >= fields_.size()) return nullptr;
  FieldSlot& slot = *fields_[static_cast<std::size_t>(n)];
  if (slot.value.GetData() == nullptr) slot.value.Verify(slot.value.GetLa());
  slot.bound = true;
  return &slot.value;
}

int DVDBF::DVDBOption(int option, int value) {
  if (option != 1) return -1;
  const int previous = append_ ? 1 : 0;
  append_ = value != 0;
  return previous;
}

}  // namespace dvxdb
