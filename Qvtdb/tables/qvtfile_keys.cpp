// Key values of the current record: building the key bytes of a key path from the record
// buffer (fields at fixed offsets, each copy with its zero; key flag 8: the previous
// generation's byte-ordered form in the OEM code page), the current and as-read key values
// of each key definition, change detection, and lookups of fields by name.
//
// Every key is built in the table's 128-byte work area; the definition check guarantees
// that the fields of a key fit it, and each copy is bounded by the field's length.
#include <algorithm>
#include <cstring>

#include "Qvtcom/base/text_fields.h"
#include "Qvtcom/text/number_field.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/text/codepage.h"

namespace {

// Holds the longest field of a key and its zero.
thread_local char g_keyField[kMaxKeyLength + 1];

std::size_t FieldText(const DBFieldBase& field, const char* text) {
  return text == nullptr ? 0 : strnlen(text, static_cast<std::size_t>(std::max(field.GetLa(), 0)));
}

}  // namespace

char* QVTFile::buildkeyfield(DBFieldBase* field, int pad) {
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

char* QVTFile::BuildKey(int k) {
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

void QVTFile::RememberKeys() {
  for (int k = 1; k <= key_count_; ++k) {
    const auto n = static_cast<std::size_t>(keys_[k].KeyLength());
    const char* built = BuildKey(k);
    std::memcpy(keys_[k].AktKey(), built, n);
    std::memcpy(keys_[k].OldKey(), built, n);
  }
}

void QVTFile::ClearOldKeys() {
  for (int k = 1; k <= key_count_; ++k)
    if (keys_[k].OldKey() != nullptr)
      std::memset(keys_[k].OldKey(), 0, static_cast<std::size_t>(keys_[k].KeyLength()));
}

QVTDBKey* QVTFile::MakeAktDBKey(int k) {
  auto* key = new QVTDBKey;
  key->SetDefinition(keys_[k].KeyLength(), &keys_[k]);
  key->Set(keys_[k].AktKey(), 0);
  return key;
}

QVTDBKey* QVTFile::MakeOldDBKey(int k) {
  auto* key = new QVTDBKey;
  key->SetDefinition(keys_[k].KeyLength(), &keys_[k]);
  key->Set(keys_[k].OldKey(), 0);
  return key;
}

void QVTFile::DeleteDBKey(QVTDBKey* key) { delete key; }

int QVTFile::KeyChange(int k) {
  if (k < 1 || k > key_count_) return 0;
  QVTDBKey built;
  built.SetDefinition(keys_[k].KeyLength(), &keys_[k]);
  built.Set(BuildKey(k), 0);
  return built.Compare(keys_[k].OldKey(), 0);
}

bool QVTFile::IsDuplicate() { return current_position_ != 0 && KeyChange(1) != 0; }

SString QVTFile::GetDisplayKey(int k) {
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

SString QVTFile::KeySymbol(int k, int j) {
  const DBField* field = keys_[k].Field(j);
  if (field != nullptr) return field->Symbol();
  const int number = keys_[k].FieldNumber(j);
  return number >= 1 && number <= field_count_ ? fields_[number].Symbol() : SString();
}

DBField* QVTFile::FieldLink(const char* name) {
  for (int i = 1; i <= field_count_; ++i)
    if (std::strcmp(fields_[i].Symbol().GetData(), name) == 0) return &fields_[i];
  return nullptr;
}
