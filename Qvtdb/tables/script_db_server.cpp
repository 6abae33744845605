// The table object as the scripts' database server (dvdb_server.h), and the engine's
// factory of such servers. Reads by key values build a key text from the script's texts
// (each at its field's fixed place in the key), search the key path for it or the next
// greater key, and then tell by comparing the texts with the record's key fields whether
// the record matches fully, only in the given part, or not at all.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "Dvrun/machine/stack_val.h"
#include "Qvtdb/fields/field_compare.h"
#include "Qvtdb/fields/field_type.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_server_link.h"
#include "platform/collation.h"

namespace {

constexpr int kStatusOk = 0;
constexpr int kStatusPartial = 1;
constexpr int kStatusOtherKey = 2;
constexpr int kStatusNoRecord = 3;
constexpr int kStatusNoCurrent = 4;
// CompareScriptKeyText: the searched text is the beginning of a longer value.
constexpr int kScriptKeyBeginsValue = 2;

class QVTFileMgr final : public DVDBServerMgr {
 public:
  DVDBServer* CreateServer() override {
    QVTFile* table = new (std::nothrow) QVTFile;
    return table;
  }
  void ReleaseServer(DVDBServer* server) override { delete static_cast<QVTFile*>(server); }
};

std::string_view ScriptCellText(const StackVal& cell) {
  const SString& text = cell.string();
  if (text.Len() <= 0) return {};
  return std::string_view(text.GetData(), static_cast<std::size_t>(text.Len()));
}

// The text as a decimal number after leading blanks, as far as it is one; 0 otherwise.
std::int64_t ScriptCellPosition(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// One key field's part of the key text against the field's value.
int CompareScriptKeyField(const DBField& field, const char* part, bool ignoreCase) {
  const std::int32_t length = field.GetLa();
  const char* value = field.GetData() != nullptr ? field.GetData() : "";
  switch (field.GetType()) {
    case kFieldNumeric:
      return DoubleCompare(part, value, length);
    case kFieldDate:
      return DateCompare(part, value, length);
    case kFieldYesNo:
      if (part[0] == value[0]) return 0;
      return static_cast<unsigned char>(value[0]) < static_cast<unsigned char>(part[0]) ? 1 : -1;
    default: {
      const auto valueLength = static_cast<std::int32_t>(strnlen(value, static_cast<std::size_t>(length)));
      const auto partLength = static_cast<std::int32_t>(strnlen(part, static_cast<std::size_t>(length)));
      const auto n = static_cast<std::size_t>(std::min({length, valueLength, partLength}));
      const int result = platform::CollateCompare(
          std::string_view(part, n), std::string_view(value, n),
          ignoreCase ? platform::TextCase::kIgnore : platform::TextCase::kSensitive);
      if (result == 0 && static_cast<std::int32_t>(n) < valueLength) return kScriptKeyBeginsValue;
      return result;
    }
  }
}

}  // namespace

DVDBServerMgr* QVTFile::GetServerMgr() {
  static QVTFileMgr manager;
  return &manager;
}

int QVTFile::DVDBOpen(const char* name) { return Open(name, false); }

int QVTFile::DVDBClose() {
  Close(false);
  return kStatusOk;
}

int QVTFile::DVDBGetRecordLink(std::int64_t* link) {
  *link = GetRecordLink();
  return kStatusOk;
}

int QVTFile::DVDBGetRecordType() { return current_type_; }

void QVTFile::BuildScriptKeyText(int k, int count, const StackVal* values) {
  QVTKey& key = keys_[k];
  std::memset(key_work_area_, 0, sizeof key_work_area_);
  const int n = std::min(count, key.FieldCount());
  std::int32_t offset = 0;
  for (int j = 0; j < n; ++j) {
    const DBField* field = key.Field(j);
    if (field == nullptr) break;
    const std::int32_t length = field->GetLa();
    const std::string_view text = ScriptCellText(values[j]);
    // The work area ends after the longest key; a key's fields never pass its length.
    const std::int32_t room = std::min(length, kMaxKeyLength - offset);
    if (room <= 0) break;
    if (!text.empty())  // an empty text has no characters to copy (and may have no address)
      std::memcpy(key_work_area_ + offset, text.data(), std::min(text.size(), static_cast<std::size_t>(room)));
    offset += length;
  }
  DVDBSetKey(key_work_area_, key.KeyLength());
}

int QVTFile::CompareScriptKeyText(int k, int count) {
  QVTKey& key = keys_[k];
  const char* text = DVDBGetKey();
  const int n = std::min(count, key.FieldCount());
  std::int32_t offset = 0;
  for (int j = 0; j < n && offset < key.KeyLength(); ++j) {
    const DBField* field = key.Field(j);
    if (field == nullptr) break;
    const int result = CompareScriptKeyField(*field, text + offset, key.IgnoresCase());
    if (result != 0) return result;
    offset += field->GetLa();
  }
  return 0;
}

int QVTFile::ReadByScriptKey(int k, int count, const StackVal* values) {
  BuildScriptKeyText(k, count, values);
  if (Read(k, DVDBGetKey(), 0, true) != 0) {
    Invalidate();
    return kStatusNoRecord;
  }
  const int comparison = CompareScriptKeyText(k, count);
  if (comparison == 0) return count >= keys_[k].FieldCount() ? kStatusOk : kStatusPartial;
  if (comparison == kScriptKeyBeginsValue) return kStatusPartial;
  return kStatusOtherKey;
}

int QVTFile::ReadByScriptKeyRemote(int keyNo, int count, const StackVal* values) {
  // The server reads and compares; the key text is kept here as well for DVDBGetKey.
  if (keyNo > 0 && keyNo <= key_count_ && keys_) BuildScriptKeyText(keyNo, count, values);
  std::vector<SString> texts(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string_view text = ScriptCellText(values[i]);
    texts[i] = SString(text.data(), static_cast<int>(text.size()));
  }
  std::int64_t found = 0;
  const int result = qvtdb::RequireTableServerLink("DVDBRead()").ReadValues(*this, keyNo, count, texts.data(), &found);
  if (result == kStatusNoRecord) {
    DropCurrent();
    return result;
  }
  current_position_ = found;
  return result;
}

int QVTFile::DVDBRead(int keyNo, int count, StackVal* values) {
  current_key_path_ = keyNo;
  reading_key_path_ = keyNo;
  if (IsClient()) return ReadByScriptKeyRemote(keyNo, count, values);
  if (keyNo < 0 || keyNo > key_count_) return kStatusNoRecord;
  if (keyNo == 0) {
    std::int64_t position = count > 0 ? ScriptCellPosition(ScriptCellText(values[0])) : 0;
    if (position == 0) return kStatusNoRecord;
    // A failed read is no record, never success.
    return ReadRecno(&position) == 0 ? kStatusOk : kStatusNoRecord;
  }
  if (file_type_ != kIsam || !keys_) return kStatusNoRecord;
  return ReadByScriptKey(keyNo, count, values);
}

int QVTFile::DVDBMove(int steps) {
  // The current record is this object's, also in client mode: the server's table may
  // still hold one the script has dropped.
  if (current_position_ == 0) return kStatusNoCurrent;
  if (IsClient()) {
    std::int64_t found = 0;
    const int result = qvtdb::RequireTableServerLink("DVDBMove()").Move(*this, steps, &found);
    if (result != 0) {
      DropCurrent();
      return result;
    }
    MakeCurrent(found);
    return kStatusOk;
  }
  const int k = reading_key_path_;
  if (file_type_ != kIsam || k < 1 || k > key_count_) {
    DropCurrent();
    return kStatusNoRecord;
  }
  const bool backwards = steps < 0;
  const std::int64_t count = backwards ? -static_cast<std::int64_t>(steps) : steps;
  for (std::int64_t i = 0; i < count; ++i) {
    if (qvtdb::index_access::Next(keys_[k], backwards) != 0) {
      DropCurrent();
      return kStatusNoRecord;
    }
  }
  return MakeCurrent(keys_[k].Request().Position()) == 0 ? kStatusOk : kStatusNoRecord;
}

int QVTFile::DVDBWrite() {
  Write();
  return kStatusOk;
}

int QVTFile::DVDBDelete() {
  if (current_position_ == 0) return kStatusNoCurrent;
  Delete();
  current_position_ = 0;
  ClearOldKeys();
  return kStatusOk;
}

int QVTFile::DVDBClear() {
  clearbuf();
  return kStatusOk;
}

int QVTFile::DVDBLock(int /*mode*/) {
  if (current_position_ == 0) return kStatusNoCurrent;
  return Lock(current_position_) != 0 ? kStatusPartial : kStatusOk;
}

int QVTFile::DVDBUnLock() {
  if (current_position_ == 0) return kStatusNoCurrent;
  UnLock(current_position_);
  return kStatusOk;
}

int QVTFile::DVDBTransOn() {
  d_trans_on();
  return kStatusOk;
}

int QVTFile::DVDBTransOff() {
  d_trans_off();
  return kStatusOk;
}

DBFieldBase* QVTFile::DVDBFindSymbol(const char* name) { return FieldLink(name); }
