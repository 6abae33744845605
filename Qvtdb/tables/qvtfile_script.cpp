// The table object as the scripts' database server (dvdb_server.h): QVTFile's DVDB members,
// the script interface over one table (QVTFileScript), the local files' reads by key values
// and steps (LocalTableFiles), and the engine's factory of such servers.
#include "Qvtdb/tables/qvtfile_script_internal.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <string_view>

#include "Qvtdb/fields/field_compare.h"
#include "Qvtdb/fields/field_type.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "platform/text/collation.h"

namespace {

// CompareKeyText: the searched text is the beginning of a longer value.
constexpr int kScriptKeyBeginsValue = 2;

// The object behind a script server is a whole QVTFile: it is created here and must be given back
// here, because ReleaseServer deletes it as a QVTFile and not through the DVDBServer interface.
class QVTFileMgr final : public DVDBServerMgr {
 public:
  DVDBServer* CreateServer() override {
    // When memory runs out the result is null instead of an exception, so a caller has to test it
    // before use.
    QVTFile* table = new (std::nothrow) QVTFile;
    return table;
  }
  void ReleaseServer(DVDBServer* server) override { delete static_cast<QVTFile*>(server); }
};

// The view points into the SString and copies nothing, so it is valid only while that text lives
// unchanged. An empty text gives a view without an address.
std::string_view ScriptKeyText(const SString& text) {
  if (text.Len() <= 0) return {};
  return std::string_view(text.GetData(), static_cast<std::size_t>(text.Len()));
}

// One key field's part of the key text against the field's value.
int CompareScriptKeyField(const DBField& field, const char* part, bool ignoreCase) {
  // The key text has no zero between its fields, so each comparison is bounded by the field's
  // length instead of relying on a terminator.
  const std::int32_t length = field.GetLa();
  const char* value = field.GetData() != nullptr ? field.GetData() : "";
  switch (field.GetType()) {
    case kFieldNumeric:
      return DoubleCompare(part, value, length);
    case kFieldDate:
      return DateCompare(part, value, length);
    case kFieldYesNo:
      // Only the first byte counts. Part "Y" (89) against value "N" (78) gives 1, the reverse
      // gives -1; the unsigned casts keep bytes above 127 behind the ASCII letters.
      if (part[0] == value[0]) return 0;
      return static_cast<unsigned char>(value[0]) < static_cast<unsigned char>(part[0]) ? 1 : -1;
    default: {
      const auto valueLength = static_cast<std::int32_t>(strnlen(value, static_cast<std::size_t>(length)));
      const auto partLength = static_cast<std::int32_t>(strnlen(part, static_cast<std::size_t>(length)));
      // Only as many bytes as the shorter text has are compared. Part "Mei" against value "Meier"
      // compares 3 bytes as equal, and since 3 < 5 the result is kScriptKeyBeginsValue.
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

// One manager serves all callers: it is built on the first call and lives until the program ends,
// so nobody may delete it.
DVDBServerMgr* QVTFile::GetServerMgr() {
  static QVTFileMgr manager;
  return &manager;
}

// ---- QVTFile's DVDBServer side ----

int QVTFile::DVDBOpen(const char* name) { return QVTFileScript(*this).Open(name); }
// Each member makes a short-lived QVTFileScript that holds just a reference. What must last
// between calls, such as the script key, the key path and the current record, therefore has to
// live in the table.
int QVTFile::DVDBClose() { return QVTFileScript(*this).Close(); }
int QVTFile::DVDBGetRecordLink(std::int64_t* link) { return QVTFileScript(*this).GetRecordLink(link); }
int QVTFile::DVDBGetRecordType() { return QVTFileScript(*this).GetRecordType(); }
int QVTFile::DVDBRead(int keyNo, int count, const SString* values) {
  return QVTFileScript(*this).Read(keyNo, count, values);
}
int QVTFile::DVDBMove(int steps) { return QVTFileScript(*this).Move(steps); }
int QVTFile::DVDBWrite() { return QVTFileScript(*this).Write(); }
int QVTFile::DVDBDelete() { return QVTFileScript(*this).Delete(); }
int QVTFile::DVDBClear() { return QVTFileScript(*this).Clear(); }
// The mode is ignored: every mode takes the same lock on the current record.
int QVTFile::DVDBLock(int /*mode*/) { return QVTFileScript(*this).Lock(); }
int QVTFile::DVDBUnLock() { return QVTFileScript(*this).UnLock(); }
int QVTFile::DVDBTransOn() { return QVTFileScript(*this).TransOn(); }
int QVTFile::DVDBTransOff() { return QVTFileScript(*this).TransOff(); }
DBFieldBase* QVTFile::DVDBFindSymbol(const char* name) { return QVTFileScript(*this).FindSymbol(name); }

// ---- QVTFileScript ----

int QVTFileScript::Open(const char* name) { return table_.Open(name, false); }

int QVTFileScript::Close() {
  table_.Close(false);
  return kStatusOk;
}

// The link must point to valid storage, as it is written without a test. A table without a record
// link yields 0.
int QVTFileScript::GetRecordLink(std::int64_t* link) {
  *link = table_.Buffer().GetRecordLink();
  return kStatusOk;
}

int QVTFileScript::GetRecordType() { return table_.Buffer().RecType(); }

// Lays the values out as the key itself is laid out. With key fields of lengths 10 and 4, the
// values "AB" and "7" go to offsets 0 and 10, and all other bytes stay zero.
void QVTFileScript::BuildKeyText(int k, int count, const SString* values) {
  QVTKey& key = table_.Keys().Key(k);
  char text[kMaxKeyLength + 4] = {};
  // Values beyond the key's fields are ignored; with a count of 0 the whole key text stays zero.
  const int n = std::min(count, key.FieldCount());
  std::int32_t offset = 0;
  for (int j = 0; j < n; ++j) {
    const DBField* field = key.Field(j);
    if (field == nullptr) break;
    const std::int32_t length = field->GetLa();
    const std::string_view value = ScriptKeyText(values[j]);
    // The text ends after the longest key; a key's fields never pass its length.
    const std::int32_t room = std::min(length, kMaxKeyLength - offset);
    if (room <= 0) break;
    if (!value.empty())  // an empty text has no characters to copy (and may have no address)
      std::memcpy(text + offset, value.data(), std::min(value.size(), static_cast<std::size_t>(room)));
    // The offset moves by the full field length even when the value is shorter, otherwise the next
    // field would land in the wrong place.
    offset += length;
  }
  table_.DVDBSetKey(text, key.KeyLength());
}

// Relies on BuildKeyText having run with the same path and count, and on the record being in the
// buffer. The first field that is not equal decides, and later fields are not looked at.
int QVTFileScript::CompareKeyText(int k, int count) {
  QVTKey& key = table_.Keys().Key(k);
  const char* text = table_.DVDBGetKey();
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

int QVTFileScript::ReadByKey(int k, int count, const SString* values) {
  BuildKeyText(k, count, values);
  // Without a record at or after the key, the current record is dropped, so that a following Move
  // or Delete cannot act on the one from before.
  if (table_.Read(k, table_.DVDBGetKey(), 0, true) != 0) {
    table_.Invalidate();
    return kStatusNoRecord;
  }
  // The search may have stopped at the next greater key, so success alone does not say that the
  // values match.
  const int comparison = CompareKeyText(k, count);
  // With a key of three fields, two matching values give kStatusPartial and three give kStatusOk.
  if (comparison == 0) return count >= table_.Keys().Key(k).FieldCount() ? kStatusOk : kStatusPartial;
  // The comparison must be translated and never returned as it is: kScriptKeyBeginsValue and
  // kStatusOtherKey are both 2 but mean different things.
  if (comparison == kScriptKeyBeginsValue) return kStatusPartial;
  return kStatusOtherKey;
}

std::int64_t QVTFileScript::PositionOf(int count, const SString* values) {
  if (count <= 0) return 0;
  std::string_view text = ScriptKeyText(values[0]);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
  // +42x" gives 42.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  // The error result is not needed: without digits or on overflow std::from_chars leaves the value
  // at 0, which ReadKeyValues treats as no record.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int QVTFileScript::Read(int keyNo, int count, const SString* values) {
  // Both paths are set before the backend checks the number, so even a refused keyNo replaces the
  // path along which a later local Move steps.
  table_.Reading().current_key_path = keyNo;
  table_.Reading().reading_key_path = keyNo;
  return table_.Backend().ReadKeyValues(table_, keyNo, count, values);
}

int QVTFileScript::Move(int steps) {
  // The current record is this object's, also in client mode: the server's table may
  // still hold one the script has dropped.
  if (!table_.IsValid()) return kStatusNoCurrent;
  return table_.Backend().Move(table_, steps);
}

int QVTFileScript::Write() {
  table_.Write();
  return kStatusOk;
}

int QVTFileScript::Delete() {
  // QVTFile::Delete returns 0 when there is no current record, so without this test the script
  // would be told that something was deleted.
  if (!table_.IsValid()) return kStatusNoCurrent;
  table_.Delete();
  table_.Invalidate();
  return kStatusOk;
}

int QVTFileScript::Clear() {
  table_.clearbuf();
  return kStatusOk;
}

int QVTFileScript::Lock() {
  if (!table_.IsValid()) return kStatusNoCurrent;
  // Here kStatusPartial stands for a lock that was not obtained, not for a partly matching key.
  return table_.Locks().LockCurrent() != 0 ? kStatusPartial : kStatusOk;
}

int QVTFileScript::UnLock() {
  if (!table_.IsValid()) return kStatusNoCurrent;
  table_.Locks().UnLockCurrent();
  return kStatusOk;
}

int QVTFileScript::TransOn() {
  table_.Locks().d_trans_on();
  return kStatusOk;
}

int QVTFileScript::TransOff() {
  table_.Locks().d_trans_off();
  return kStatusOk;
}

DBFieldBase* QVTFileScript::FindSymbol(const char* name) { return table_.FieldLink(name); }

// ---- The local files' reads by key values and steps ----

int LocalTableFiles::ReadKeyValues(QVTFile& table, int keyNo, int count, const SString* values) {
  // Leaves 0 for a read by position and 1 to KeyCount for the key paths, which also keeps the
  // precondition of BuildKeyText.
  if (keyNo < 0 || keyNo > table.Keys().KeyCount()) return QVTFileScript::kStatusNoRecord;
  if (keyNo == 0) {
    std::int64_t position = QVTFileScript::PositionOf(count, values);
    if (position == 0) return QVTFileScript::kStatusNoRecord;
    // A failed read is no record, never success.
    return table.ReadRecno(&position) == 0 ? QVTFileScript::kStatusOk
                                           : QVTFileScript::kStatusNoRecord;
  }
  if (table.Definition().FileType() != QVTFile::kIsam || !table.Keys().HasKeys()) return QVTFileScript::kStatusNoRecord;
  return QVTFileScript(table).ReadByKey(keyNo, count, values);
}

int LocalTableFiles::Move(QVTFile& table, int steps) {
  const int k = table.Reading().reading_key_path;
  if (table.Definition().FileType() != QVTFile::kIsam || k < 1 || k > table.Keys().KeyCount()) {
    table.DropCurrent();
    return QVTFileScript::kStatusNoRecord;
  }
  const bool backwards = steps < 0;
  // The number is widened before the sign changes, because negating the smallest int would
  // overflow.
  const std::int64_t count = backwards ? -static_cast<std::int64_t>(steps) : steps;
  for (std::int64_t i = 0; i < count; ++i) {
    // Running off either end drops the current record: five steps with only three records left do
    // not stop at the last one.
    if (qvtdb::index_access::Next(table.Keys().Key(k), backwards) != 0) {
      table.DropCurrent();
      return QVTFileScript::kStatusNoRecord;
    }
  }
  // The steps move only within the index; just the record finally reached is made current. With 0
  // steps that is the one at the path's present position.
  return table.MakeCurrent(table.Keys().Key(k).Request().Position()) == 0
             ? QVTFileScript::kStatusOk
             : QVTFileScript::kStatusNoRecord;
}
