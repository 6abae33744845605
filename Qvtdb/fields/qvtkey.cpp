// QVTKey: building, preparing and linking key definitions, and their stored form. Every
// way a key length enters a definition (SetKeyLength, AllocKeyBuffers, loading) checks it
// against kMaxKeyLength, and LinkFields checks that the fields fit the key, so the key
// buffers, the table's key work area and the comparisons never run past their ends.
#include "Qvtdb/fields/qvtkey.h"

#include <cstring>

#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/dbfield.h"

namespace {

dynamic::factory<QVTKey> keyFactory;

void CheckKeyLength(std::int32_t keyLength) {
  if (keyLength < 0) throw QVTError(sformat("QVTKey: invalid key length %d", keyLength), 2);
  if (keyLength > kMaxKeyLength) {
    throw QVTError(sformat("QVTKey: key too long (%d bytes, at most %d)", keyLength, kMaxKeyLength),
                   2);
  }
}

void CheckFieldCount(std::int32_t fieldCount) {
  if (fieldCount < 0 || fieldCount > kMaxKeyFields) {
    throw QVTError(
        sformat("QVTKey: invalid number of key fields %d (at most %d)", fieldCount, kMaxKeyFields),
        2);
  }
}

// Field n of a field table. The table may hold objects of a class derived from DBField
// (the document model's fields), so it is stepped by the size its objects report.
DBField* FieldAt(DBField* fields, std::int32_t n) {
  const auto step = static_cast<std::size_t>(fields->SizeOf());
  return reinterpret_cast<DBField*>(reinterpret_cast<char*>(fields) +
                                    step * static_cast<std::size_t>(n));
}

std::unique_ptr<char[]> NewKeyBuffer(std::int32_t keyLength) {
  return std::make_unique<char[]>(static_cast<std::size_t>(keyLength) + 1);
}

}  // namespace

QVTKey::QVTKey() = default;

QVTKey::QVTKey(const QVTKey& other)
    : persistent(other),
      fieldNumbers_(other.fieldNumbers_),
      fieldCount_(other.fieldCount_),
      flags_(other.flags_) {
  AllocKeyBuffers(other.keyLength_, other.owner_);
  const auto bytes = static_cast<std::size_t>(keyLength_) + 1;
  if (other.oldKey_) std::memcpy(oldKey_.get(), other.oldKey_.get(), bytes);
  if (other.aktKey_) std::memcpy(aktKey_.get(), other.aktKey_.get(), bytes);
  if (other.linked_) {
    fieldLinks_ = other.fieldLinks_;
    linked_ = true;
  }
}

QVTKey::~QVTKey() = default;

std::int16_t QVTKey::version() const { return 1; }

void QVTKey::Alloc(std::int32_t fieldCount, std::int32_t flags) {
  CheckFieldCount(fieldCount);
  fieldCount_ = fieldCount;
  flags_ = flags;
  fieldNumbers_.assign(static_cast<std::size_t>(fieldCount), 0);
  // Links made for another set of fields no longer apply.
  fieldLinks_.assign(static_cast<std::size_t>(fieldCount), nullptr);
  linked_ = false;
}

void QVTKey::SetKeyLength(std::int32_t keyLength) {
  CheckKeyLength(keyLength);
  if (oldKey_ || aktKey_) {
    AllocKeyBuffers(keyLength, owner_);
  } else {
    keyLength_ = keyLength;
  }
}

void QVTKey::SetFieldNumber(std::int32_t j, std::int32_t number) {
  fieldNumbers_.at(static_cast<std::size_t>(j)) = number;
}

std::int32_t QVTKey::FieldNumber(std::int32_t j) const {
  return fieldNumbers_.at(static_cast<std::size_t>(j));
}

void QVTKey::AllocKeyBuffers(std::int32_t keyLength, LockOwner* owner) {
  CheckKeyLength(keyLength);
  fieldLinks_.assign(static_cast<std::size_t>(fieldCount_), nullptr);
  linked_ = false;
  keyLength_ = keyLength;
  request_.SetDefinition(keyLength, this);
  owner_ = owner;
  oldKey_ = NewKeyBuffer(keyLength);
  aktKey_ = NewKeyBuffer(keyLength);
}

void QVTKey::LinkFields(DBField* fields, std::int32_t fieldCount) {
  std::vector<DBField*> links(static_cast<std::size_t>(fieldCount_), nullptr);
  std::int64_t total = 0;
  for (std::int32_t j = 0; j < fieldCount_; ++j) {
    const std::int32_t number = fieldNumbers_[static_cast<std::size_t>(j)];
    if (fields == nullptr || number < 1 || number > fieldCount) {
      throw QVTError(sformat("QVTKey: key field %d names field %d of %d", j + 1, number,
                             fields == nullptr ? 0 : fieldCount),
                     2);
    }
    DBField* field = FieldAt(fields, number);
    links[static_cast<std::size_t>(j)] = field;
    total += field->GetLa();
  }
  if (total > keyLength_) {
    throw QVTError(sformat("QVTKey: key fields take %lld bytes, the key has %d (at most %d)",
                           static_cast<long long>(total), keyLength_, kMaxKeyLength),
                   2);
  }
  fieldLinks_ = std::move(links);
  linked_ = true;
}

void QVTKey::DropBinding() {
  fieldLinks_.clear();
  linked_ = false;
  oldKey_.reset();
  aktKey_.reset();
  owner_ = nullptr;
  request_.SetDefinition(0, nullptr);
}

void QVTKey::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  const std::int32_t reserved = 0;
  if (dir == storing) {
    store << persistent_label{"QVTKey"} << fieldCount_ << keyLength_ << flags_;
    for (const std::int32_t number : fieldNumbers_) store << number;
    store << reserved << reserved << persistent_label{"End QVTKey"};
    return;
  }
  std::int32_t fieldCount = 0;
  std::int32_t keyLength = 0;
  std::int32_t flags = 0;
  store >> persistent_label{"QVTKey"} >> fieldCount >> keyLength >> flags;
  CheckFieldCount(fieldCount);
  CheckKeyLength(keyLength);
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(fieldCount));
  for (std::int32_t& number : numbers) store >> number;
  std::int32_t ignored = 0;
  store >> ignored >> ignored >> persistent_label{"End QVTKey"};
  // Buffers and links of the old definition would not fit the loaded one.
  DropBinding();
  fieldNumbers_ = std::move(numbers);
  fieldCount_ = fieldCount;
  keyLength_ = keyLength;
  flags_ = flags;
}
