// Key values of the current record: building the key bytes of a key path from the record
// buffer (fields at fixed offsets, each copy with its zero; key flag 8: the previous
// generation's byte-ordered form in the OEM code page), the current and as-read key values
// of each key definition, change detection, and the bounds of a sequential read.
//
// Every key is built in the keys' 128-byte work area; the definition check guarantees
// that the fields of a key fit it, and each copy is bounded by the field's length.
#include <algorithm>
#include <cstdint>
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
  akt_pending_ = old_pending_ = 0;
  const char* record = buffer_.RecordPointer();
  if (!plan_.known || plan_.generation != buffer_.PlacesGeneration() || plan_.record != record)
    LearnCopyPlan();
  if (plan_.others) {
    for (int k = 1; k <= key_count_; ++k) {
      if (k <= kMaxPendingPath && (plan_.paths & PathBit(k)) != 0) continue;
      QVTKey& key = keys_[k];
      const auto n = static_cast<std::size_t>(key.KeyLength());
      const char* built = BuildKey(k);
      std::memcpy(key.AktKey(), built, n);
      std::memcpy(key.OldKey(), built, n);
    }
  }
  if (plan_.paths == 0) return;
  if (plan_.length > 0) std::memcpy(as_read_.get(), record + plan_.from, plan_.length);
  akt_pending_ = old_pending_ = plan_.paths;
}

void TableKeys::LearnCopyPlan() {
  plan_.known = true;
  plan_.generation = buffer_.PlacesGeneration();
  plan_.record = buffer_.RecordPointer();
  plan_.paths = 0;
  plan_.others = false;
  plan_.from = plan_.length = 0;
  plan_.pieces.clear();
  plan_.first.assign(static_cast<std::size_t>(key_count_) + 2, 0);
  std::size_t low = SIZE_MAX;
  std::size_t high = 0;
  for (int k = 1; k <= key_count_; ++k) {
    const std::size_t pieces = plan_.pieces.size();
    if (k <= kMaxPendingPath && plan_.record != nullptr && BuildsFromCopy(keys_[k], &low, &high)) {
      plan_.paths |= PathBit(k);
    } else {
      plan_.pieces.resize(pieces);
      plan_.others = true;
    }
    plan_.first[static_cast<std::size_t>(k) + 1] = plan_.pieces.size();
  }
  if (plan_.paths == 0 || low >= high) return;  // nothing to copy (keys without fields)
  plan_.from = low;
  plan_.length = high - low;
  for (CopyPlan::Piece& piece : plan_.pieces) piece.at -= low;
  if (as_read_capacity_ < plan_.length) {
    as_read_ = std::make_unique<char[]>(plan_.length);
    as_read_capacity_ = plan_.length;
  }
}

bool TableKeys::BuildsFromCopy(QVTKey& key, std::size_t* low, std::size_t* high) {
  // A byte-ordered key's build may change the buffer (an empty number becomes 0): built at
  // once, as the read always did. So is a key with a field outside the record buffer (a
  // variable text has a buffer of its own), which the copy does not hold.
  if (key.IsByteOrdered() || key.AktKey() == nullptr || key.OldKey() == nullptr) return false;
  const auto record = reinterpret_cast<std::uintptr_t>(plan_.record);
  const std::size_t size = buffer_.Size();
  std::size_t from = *low;
  std::size_t to = *high;
  std::size_t position = 0;
  for (int j = 0; j < key.FieldCount(); ++j) {
    const DBField* field = key.Field(j);
    if (field == nullptr) continue;
    const auto length = static_cast<std::size_t>(std::max(field->GetLa(), 0));
    if (position + length > static_cast<std::size_t>(kMaxKeyLength)) break;  // as BuildKey
    const auto data = reinterpret_cast<std::uintptr_t>(field->GetData());
    if (data < record || data - record > size || length > size - (data - record)) return false;
    const auto at = static_cast<std::size_t>(data - record);
    from = std::min(from, at);
    to = std::max(to, at + length);
    plan_.pieces.push_back({at, length, position});
    position += length;
  }
  *low = from;
  *high = to;
  return true;
}

template <typename Visit>
bool TableKeys::WalkAsRead(int k, std::size_t length, Visit visit) const {
  const auto path = static_cast<std::size_t>(k);
  for (std::size_t i = plan_.first[path]; i < plan_.first[path + 1]; ++i) {
    const CopyPlan::Piece& piece = plan_.pieces[i];
    if (piece.position >= length) break;
    const char* value = as_read_.get() + piece.at;
    if (!visit(piece.position, value, strnlen(value, std::min(piece.length, length - piece.position)))) return false;
  }
  return true;
}

void TableKeys::BuildAsRead(int k, char* out) const {
  // Each field's bytes in its place, zeros behind them up to the key length.
  const auto length = static_cast<std::size_t>(std::max(keys_[k].KeyLength(), 0));
  std::memset(out, 0, length);
  WalkAsRead(k, length, [out](std::size_t position, const char* value, std::size_t n) {
    if (n > 0) std::memcpy(out + position, value, n);
    return true;
  });
}

char* TableKeys::Settled(int k, char* bytes, std::uint64_t* pending) {
  if (k >= 1 && k <= kMaxPendingPath && (*pending & PathBit(k)) != 0) {
    if (bytes != nullptr) BuildAsRead(k, bytes);
    *pending &= ~PathBit(k);
  }
  return bytes;
}

char* TableKeys::AktOf(int k) { return Settled(k, keys_[k].AktKey(), &akt_pending_); }

char* TableKeys::OldOf(int k) { return Settled(k, keys_[k].OldKey(), &old_pending_); }

char* TableKeys::BuildCurrentKey(int k) {
  QVTKey& key = keys_[k];
  if (k >= 1 && k <= kMaxPendingPath) akt_pending_ &= ~PathBit(k);
  std::memcpy(key.AktKey(), BuildKey(k), static_cast<std::size_t>(key.KeyLength()));
  return key.AktKey();
}

void TableKeys::RememberCurrentKeys() {
  // A write built every path's current key (BuildCurrentKey): none is pending then.
  for (int k = 1; k <= key_count_; ++k) {
    const char* current = akt_pending_ != 0 ? AktOf(k) : keys_[k].AktKey();
    std::memcpy(keys_[k].OldKey(), current, static_cast<std::size_t>(keys_[k].KeyLength()));
  }
  old_pending_ = 0;
}

bool TableKeys::RecordHasEntryKey(int k) {
  QVTKey& key = keys_[k];
  const char* entry = key.Request().KeyBytes();
  // Every keyed read asks this of the key it came by: one the read left pending is compared
  // with the copy it would be built from, and stays pending.
  if (k >= 1 && k <= kMaxPendingPath && (akt_pending_ & PathBit(k)) != 0)
    return AsReadKeyIs(k, entry);
  return std::memcmp(AktOf(k), entry, static_cast<std::size_t>(key.KeyLength())) == 0;
}

bool TableKeys::AsReadKeyIs(int k, const char* bytes) const {
  // BuildAsRead's walk, comparing where it writes: each field's bytes up to its first zero,
  // zeros everywhere else up to the key length.
  const auto length = static_cast<std::size_t>(std::max(keys_[k].KeyLength(), 0));
  const auto zeros = [bytes](std::size_t from, std::size_t to) {
    for (; from < to; ++from)
      if (bytes[from] != 0) return false;
    return true;
  };
  std::size_t done = 0;  // the key's bytes compared so far
  const bool fields = WalkAsRead(k, length, [&](std::size_t position, const char* value, std::size_t n) {
    if (!zeros(done, position) || std::memcmp(value, bytes + position, n) != 0) return false;
    done = position + n;
    return true;
  });
  return fields && zeros(done, length);
}

void TableKeys::ClearOldKeys() {
  // The current keys a read left to be built stay so: the copy they come from is kept.
  old_pending_ = 0;
  for (int k = 1; k <= key_count_; ++k)
    if (keys_[k].OldKey() != nullptr)
      std::memset(keys_[k].OldKey(), 0, static_cast<std::size_t>(keys_[k].KeyLength()));
}

QVTDBKey* TableKeys::MakeAktDBKey(int k) {
  auto* key = new QVTDBKey;
  key->SetDefinition(keys_[k].KeyLength(), &keys_[k]);
  key->Set(AktOf(k), 0);
  return key;
}

QVTDBKey* TableKeys::MakeOldDBKey(int k) {
  auto* key = new QVTDBKey;
  key->SetDefinition(keys_[k].KeyLength(), &keys_[k]);
  key->Set(OldOf(k), 0);
  return key;
}

void TableKeys::DeleteDBKey(QVTDBKey* key) { delete key; }

int TableKeys::KeyChange(int k) {
  if (k < 1 || k > key_count_) return 0;
  QVTKey& key = keys_[k];
  const QVTDBKey& request = key.Request();
  // A typed key compares through its path's own request, which holds this definition and
  // key length: no key object of its own (and its key buffer) for every write.
  const char* old = OldOf(k);
  if (old != nullptr && request.Definition() == &key && request.ComparesTyped() &&
      request.KeyLength() == key.KeyLength())
    return request.CompareTypedKeys(old, BuildKey(k));
  QVTDBKey built;
  built.SetDefinition(keys_[k].KeyLength(), &keys_[k]);
  built.Set(BuildKey(k), 0);
  return built.Compare(old, 0);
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
  ForgetPending();  // the values a read left pending were those of the keys replaced here
  keys_ = std::make_unique<QVTKey[]>(static_cast<std::size_t>(n) + 1);
  key_count_ = n;
}

void TableKeys::Swap(TableKeys& other) {
  // Neither side's pending values belong to the definitions it gets.
  ForgetPending();
  other.ForgetPending();
  using std::swap;
  swap(keys_, other.keys_);
  swap(key_count_, other.key_count_);
}

void TableKeys::LinkKeyFields() {
  ForgetPending();  // the key buffers are made anew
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
  return k >= 0 && k <= key_count_ && keys_ ? AktOf(k) : nullptr;
}

char* TableKeys::GetOldKey(int k) {
  return k >= 0 && k <= key_count_ && keys_ ? OldOf(k) : nullptr;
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
