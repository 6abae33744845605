// Key values of the current record: building the key bytes of a key path from the record
// buffer (fields at fixed offsets, each copy with its zero; key flag 8: the previous
// generation's byte-ordered form in the OEM code page), the current and as-read key values
// of each key definition, change detection, and the bounds of a sequential read.
//
// Every key is built in the keys' 128-byte work area; the definition check guarantees
// that the fields of a key fit it, and each copy is bounded by the field's length.
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "Qvtcom/base/text_fields.h"
#include "Qvtcom/text/number_field.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/record_buffer.h"
#include "Qvtdb/tables/table_definition_internal.h"
#include "Qvtdb/tables/table_keys.h"
#include "Qvtdb/tables/table_messages.h"
#include "platform/text/codepage.h"

namespace {

// Holds the longest field of a key and its zero.
thread_local char g_keyField[kMaxKeyLength + 1];

std::size_t FieldText(const DBFieldBase& field, const char* text) {
  return text == nullptr ? 0 : strnlen(text, static_cast<std::size_t>(std::max(field.GetLa(), 0)));
}

}  // namespace

char* TableKeys::buildkeyfield(DBFieldBase* field, int pad) {
  char* out = g_keyField;
  std::memset(out, 0, sizeof g_keyField);
  char* value = field->GetData();
  if (value == nullptr) return out;
  const int width = std::min(field->GetLa(), kMaxKeyLength);
  const fieldtype type = field->GetType();
  if ((type == kFieldNumeric || type == kFieldYesNo) && empty(value) != 0 && field->GetLa() > 0) {
    formatn(0.0, value, field->GetLa(), NumberDecimals(field->GetTy()));
  }
  if (type != kFieldDate || empty(value) != 0) {
    if (pad != 0) {
      char padded[kMaxKeyLength + 1];
      std::memcpy(padded, value, FieldText(*field, value));
      padded[std::min(FieldText(*field, value), static_cast<std::size_t>(width))] = '\0';
      leftbound(out, padded, width);
    } else {
      std::memcpy(out, value, std::min(FieldText(*field, value), static_cast<std::size_t>(width)));
    }
    return out;
  }
  const bool longDate = field->GetLa() == 10;
  const SString text(value, static_cast<int>(FieldText(*field, value)));
  const tval time = ScanTime(text, longDate ? "%d.%m.%Y" : "%d.%m.%y");
  const SString reordered = StringTime(time, longDate ? "%Y.%m.%d" : "%y.%m.%d");
  std::memcpy(out, reordered.GetData(),
              std::min(static_cast<std::size_t>(reordered.Len()), static_cast<std::size_t>(width)));
  return out;
}

char* TableKeys::BuildKey(int k) {
  std::memset(key_work_area_, 0, kMaxKeyLength);
  QVTKey& key = keys_[k];
  std::size_t position = 0;
  for (int j = 0; j < key.FieldCount(); ++j) {
    DBField* field = key.Field(j);
    if (field == nullptr) continue;
    const auto length = static_cast<std::size_t>(std::max(field->GetLa(), 0));
    if (position + length > static_cast<std::size_t>(kMaxKeyLength)) break;  // not for checked keys
    char* at = key_work_area_ + position;
    if (key.IsByteOrdered()) {
      const char* text = buildkeyfield(field, j + 1 < key.FieldCount() ? 1 : 0);
      const std::size_t n = strnlen(text, length);
      std::memcpy(at, text, n);
      at[n] = '\0';
      platform::Cp1252ToCp850InPlace(at, n);
    } else {
      const std::size_t n = FieldText(*field, field->GetData());
      if (n > 0) std::memcpy(at, field->GetData(), n);
      at[n] = '\0';
    }
    position += length;
  }
  return key_work_area_;
}

void TableKeys::RememberKeys() {
  for (int k = 1; k <= key_count_; ++k) {
    const auto n = static_cast<std::size_t>(keys_[k].KeyLength());
    const char* built = BuildKey(k);
    std::memcpy(keys_[k].AktKey(), built, n);
    std::memcpy(keys_[k].OldKey(), built, n);
  }
}

void TableKeys::RememberCurrentKeys() {
  for (int k = 1; k <= key_count_; ++k)
    std::memcpy(keys_[k].OldKey(), keys_[k].AktKey(), static_cast<std::size_t>(keys_[k].KeyLength()));
}

bool TableKeys::RecordHasEntryKey(int k) {
  QVTKey& key = keys_[k];
  return std::memcmp(key.AktKey(), key.Request().KeyBytes(),
                     static_cast<std::size_t>(key.KeyLength())) == 0;
}

void TableKeys::ClearOldKeys() {
  for (int k = 1; k <= key_count_; ++k)
    if (keys_[k].OldKey() != nullptr)
      std::memset(keys_[k].OldKey(), 0, static_cast<std::size_t>(keys_[k].KeyLength()));
}

QVTDBKey* TableKeys::MakeAktDBKey(int k) {
  auto* key = new QVTDBKey;
  key->SetDefinition(keys_[k].KeyLength(), &keys_[k]);
  key->Set(keys_[k].AktKey(), 0);
  return key;
}

QVTDBKey* TableKeys::MakeOldDBKey(int k) {
  auto* key = new QVTDBKey;
  key->SetDefinition(keys_[k].KeyLength(), &keys_[k]);
  key->Set(keys_[k].OldKey(), 0);
  return key;
}

void TableKeys::DeleteDBKey(QVTDBKey* key) { delete key; }

int TableKeys::KeyChange(int k) {
  if (k < 1 || k > key_count_) return 0;
  QVTKey& key = keys_[k];
  const QVTDBKey& request = key.Request();
  // A typed key compares through its path's own request, which holds this definition and
  // key length: no key object of its own (and its key buffer) for every write.
  if (key.OldKey() != nullptr && request.Definition() == &key && request.ComparesTyped() &&
      request.KeyLength() == key.KeyLength())
    return request.CompareTypedKeys(key.OldKey(), BuildKey(k));
  QVTDBKey built;
  built.SetDefinition(keys_[k].KeyLength(), &keys_[k]);
  built.Set(BuildKey(k), 0);
  return built.Compare(keys_[k].OldKey(), 0);
}

SString TableKeys::GetDisplayKey(int k) {
  SString result;
  QVTKey& key = keys_[k];
  for (int j = 0; j < key.FieldCount(); ++j) {
    const DBField* field = key.Field(j);
    if (field == nullptr) continue;
    SString value(field->GetData() != nullptr ? field->GetData() : "",
                  static_cast<int>(FieldText(*field, field->GetData())));
    value.LTrim();
    value.RTrim();
    if (j > 0) result += SString("/");
    result += value;
  }
  return result;
}

SString TableKeys::KeySymbol(int k, int j) {
  const DBField* field = keys_[k].Field(j);
  if (field != nullptr) return field->Symbol();
  const int number = keys_[k].FieldNumber(j);
  return number >= 1 && number <= buffer_.GetDBnFields() ? buffer_.GetDBFields()[number].Symbol()
                                                          : SString();
}

void TableKeys::AllocKeys(int n) {
  if (n < 0 || n > qvtdb::kMaxKeyPaths)
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmBadKeyCount), n));
  keys_ = std::make_unique<QVTKey[]>(static_cast<std::size_t>(n) + 1);
  key_count_ = n;
}

void TableKeys::Swap(TableKeys& other) {
  using std::swap;
  swap(keys_, other.keys_);
  swap(key_count_, other.key_count_);
}

void TableKeys::LinkKeyFields() {
  for (int k = 0; k <= key_count_ && key_count_ > 0; ++k) {
    QVTKey& key = keys_[k];
    key.AllocKeyBuffers(key.KeyLength(), &owner_);
    key.LinkFields(buffer_.GetDBFields(), buffer_.GetDBnFields());
  }
}

int TableKeys::SubKeyCount(int k) const {
  return k >= 0 && k <= key_count_ && keys_ ? keys_[k].FieldCount() : 0;
}

int TableKeys::GetKeylen(int k) const {
  return k >= 0 && k <= key_count_ && keys_ ? keys_[k].KeyLength() : 0;
}

char* TableKeys::GetAktKey(int k) {
  return k >= 0 && k <= key_count_ && keys_ ? keys_[k].AktKey() : nullptr;
}

char* TableKeys::GetOldKey(int k) {
  return k >= 0 && k <= key_count_ && keys_ ? keys_[k].OldKey() : nullptr;
}

void TableKeys::SetBounds(const QVTDBKey* minimum, const QVTDBKey* maximum) {
  auto copy = [&](const QVTDBKey* bound) -> std::unique_ptr<QVTDBKey> {
    if (bound == nullptr) return nullptr;
    auto key = std::make_unique<QVTDBKey>(*bound);
    if (key->Definition() != nullptr)
      key->Definition()->LinkFields(buffer_.GetDBFields(), buffer_.GetDBnFields());
    return key;
  };
  minimum_key_ = copy(minimum);
  maximum_key_ = copy(maximum);
}
