// QVTDBKey: the typed, field-by-field comparison that orders the index of a typed key,
// the display text of a key, and the stored form with its definition. The walk over the
// key fields never passes this key's own length, so a key shorter than its definition
// compares on the fields it holds.
#include "Qvtdb/fields/qvtdbkey.h"

#include <cstring>
#include <memory>
#include <string>

#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/fields/field_compare.h"
#include "Qvtdb/fields/key_field_compare_internal.h"
#include "Qvtdb/fields/prepared_key_order_internal.h"
#include "Qvtdb/fields/qvtkey.h"

namespace {

dynamic::factory<QVTDBKey> keyValueFactory;

using qvtdb::key_fields::CompareField;

[[noreturn]] void ThrowNotLinked() { throw QVTError("QVTDBKey: key fields are not linked", 2); }

const DBField& LinkedField(const QVTKey& definition, std::int32_t j) {
  const DBField* field = definition.Field(j);
  if (field == nullptr) ThrowNotLinked();
  return *field;
}

// The key fields of a typed definition; throws QVTError when it has fields but they are
// not linked.
DBField* const* KeyFieldsOf(const QVTKey& definition) {
  DBField* const* fields = definition.LinkedFields();
  if (fields == nullptr && definition.FieldCount() > 0) ThrowNotLinked();
  return fields;
}

// Whether a key with this definition compares by its fields.
bool IsTyped(const QVTKey* definition) {
  return definition != nullptr && !definition->IsByteOrdered();
}

// The key part of the typed comparison, here in this file so that Compare takes it in
// line rather than through the library's exported entry.
int CompareTypedFields(const QVTKey& definition, std::int32_t keyLength, const char* entryKey,
                       const char* mine) {
  const std::uint32_t textFlags = definition.IgnoresCase() ? kAlphaIgnoreCase : kAlphaStringSort;
  DBField* const* field = KeyFieldsOf(definition);
  DBField* const* const end = field + definition.FieldCount();
  std::int32_t rest = keyLength;  // bytes of the key behind the fields compared so far
  int result = 0;
  for (; field != end; ++field) {
    const std::int32_t length = (*field)->GetLa();
    if (length > rest) break;
    result = CompareField((*field)->GetType(), entryKey, mine, length, textFlags);
    if (result != 0) break;
    entryKey += length;
    mine += length;
    rest -= length;
  }
  return definition.IsDescending() ? -result : result;
}

// A field's value within the key: its bytes up to the first zero, at most length.
SString FieldText(const char* bytes, std::int32_t length) {
  const void* zero = std::memchr(bytes, 0, static_cast<std::size_t>(length));
  const auto n =
      zero != nullptr ? static_cast<int>(static_cast<const char*>(zero) - bytes) : length;
  return SString(bytes, n);
}

}  // namespace

QVTDBKey::QVTDBKey() = default;

QVTDBKey::QVTDBKey(const QVTDBKey& other) : DBKeyRequest(other) { CopyDefinition(other); }

QVTDBKey::~QVTDBKey() { DropDefinition(); }

void QVTDBKey::DropDefinition() {
  prepared_ = false;
  if (ownsDefinition_) delete definition_;
  definition_ = nullptr;
  ownsDefinition_ = false;
}

void QVTDBKey::Set(const char* keyBytes, std::int64_t position) {
  const auto n = static_cast<std::size_t>(KeyLength());
  if (keyBytes != nullptr) {
    std::memmove(KeyBytes(), keyBytes, n);
  } else {
    std::memset(KeyBytes(), 0, n);
  }
  SetPosition(position);
  prepared_ = false;
}

void QVTDBKey::SetDefinition(std::int32_t keyLength, QVTKey* definition) {
  AllocKeyBytes(keyLength);
  prepared_ = false;
  if (definition == definition_) return;  // never free the definition being set
  DropDefinition();
  definition_ = definition;
}

void QVTDBKey::CopyDefinition(const QVTDBKey& other) {
  if (&other == this) return;
  std::unique_ptr<QVTKey> copy;
  if (other.definition_ != nullptr) copy = std::make_unique<QVTKey>(*other.definition_);
  DropDefinition();
  definition_ = copy.release();
  ownsDefinition_ = definition_ != nullptr;
}

int QVTDBKey::Compare(const char* entryKey, std::int64_t entryPosition) const {
  if (!IsTyped(definition_)) return DBKeyRequest::Compare(entryKey, entryPosition);
  if (entryKey == nullptr) return CompareNoEntry(entryPosition);
  const int result = CompareTypedFields(*definition_, KeyLength(), entryKey, KeyBytes());
  if (result != 0) return result;
  return ComparePositions(entryPosition);
}

void QVTDBKey::PrepareComparisons() const {
  prepared_ = false;
  if (!IsTyped(definition_)) return;
  if (!preparedOrder_) preparedOrder_ = std::make_unique<PreparedKeyOrder>();
  prepared_ = preparedOrder_->Prepare(*definition_, KeyLength(), KeyBytes());
}

int QVTDBKey::ComparePrepared(const char* entryKey, std::int64_t entryPosition) const {
  if (!prepared_ || entryKey == nullptr) return Compare(entryKey, entryPosition);
  const int result = preparedOrder_->Compare(entryKey);
  if (result != 0) return result;
  return ComparePositions(entryPosition);
}

DBKeyRequest::LeadWord QVTDBKey::PreparedLead() const {
  if (!prepared_) return {};
  return preparedOrder_->Lead();
}

bool QVTDBKey::ComparesTyped() const { return IsTyped(definition_); }

int QVTDBKey::CompareTypedKeys(const char* entryKey, const char* mine) const {
  return CompareTypedFields(*definition_, KeyLength(), entryKey, mine);
}

int QVTDBKey::CompareNoEntry(std::int64_t entryPosition) const {
  const std::string noEntry(static_cast<std::size_t>(KeyLength()) + 1, '\0');
  return Compare(noEntry.data(), entryPosition);
}

SString QVTDBKey::GetKeyString() const {
  SString text;
  if (definition_ == nullptr) return text;
  const std::int32_t count = definition_->FieldCount();
  std::int32_t offset = 0;
  for (std::int32_t j = 0; j < count; ++j) {
    const DBField& field = LinkedField(*definition_, j);
    const std::int32_t length = field.GetLa();
    if (length > KeyLength() - offset) break;
    const std::int32_t code = field.GetTy();
    if (code != kTypeBinary && code != kTypeVarText && code != kTypeLongBinary) {
      SString value = FieldText(KeyBytes() + offset, length);
      if (j < count - 1) {
        value.LBound(length);
      } else {
        value.RTrim();
      }
      text += value;
    }
    offset += length;
  }
  return text;
}

void QVTDBKey::serialize(persistent_store& store, direction dir) {
  DBKeyRequest::serialize(store, dir);
  const std::int32_t reserved = 0;
  if (dir == storing) {
    store << persistent_label{"QVTDBKey"};
    if (definition_ != nullptr) {
      definition_->serialize(store, dir);
    } else {
      QVTKey().serialize(store, dir);
    }
    store << reserved << reserved << persistent_label{"End QVTDBKey"};
    return;
  }
  store >> persistent_label{"QVTDBKey"};
  auto definition = std::make_unique<QVTKey>();
  definition->serialize(store, dir);
  std::int32_t ignored = 0;
  store >> ignored >> ignored >> persistent_label{"End QVTDBKey"};
  DropDefinition();
  definition_ = definition.release();
  ownsDefinition_ = true;
}
