// flush and load: the object header and the factory step.
//
// Binary header (all integers little-endian):
//   offset  size  meaning
//   0       4     L = (name length rounded down to a multiple of 4) + 4
//   4       L     the stored class name, then zero bytes up to L
//   4 + L   2     the class version, signed
// "class QVTError" (14 characters) gives L = 16, so its header takes 22 bytes.
// Text header: a line with the name, a line with the version in decimal.
#include "Qvtcom/store/persistent.h"

#include <cassert>
#include <cstring>
#include <typeinfo>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_store.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace {

void WriteHeader(persistent_store& store, const char* name, std::int16_t version) {
  char block[qvtcom::kMaxStoredNameBlock] = {};
  const std::size_t length = strnlen(name, qvtcom::kMaxStoredNameLength);
  std::memcpy(block, name, length);
  if (!store.IsBinary()) {
    if (store.printf("%s\n%d\n", block, version) < 0) throw QVTError(qvtcom::kStoreWriteError);
    return;
  }
  const auto blockLength = static_cast<std::uint32_t>(length / 4 * 4 + 4);
  unsigned char lengthBytes[4];
  qvtcom::PutU32(lengthBytes, blockLength);
  unsigned char versionBytes[2];
  qvtcom::PutU16(versionBytes, static_cast<std::uint16_t>(version));
  if (store.write(lengthBytes, 4, 1) != 1 || store.write(block, blockLength, 1) != 1 ||
      store.write(versionBytes, 2, 1) != 1) {
    throw QVTError(qvtcom::kStoreWriteError);
  }
}

// Reads a header into name (kMaxStoredNameBlock + 1 bytes, zero-terminated) and version.
void ReadHeader(persistent_store& store, char* name, std::int16_t& version) {
  std::memset(name, 0, qvtcom::kMaxStoredNameBlock + 1);
  if (!store.IsBinary()) {
    // At most 125 characters; a longer line leaves its rest where the version should be.
    if (store.gets(name, qvtcom::kMaxStoredNameLength + 3) == nullptr) {
      throw QVTError(qvtcom::kLoadDiskError);
    }
    std::int32_t value = 0;
    if (qvtcom::ReadNumberLine(store, "%d", value) != 1) throw QVTError(qvtcom::kLoadDiskError);
    version = static_cast<std::int16_t>(value);
    return;
  }
  unsigned char lengthBytes[4];
  if (store.readint(lengthBytes) != 1) throw QVTError(qvtcom::kLoadDiskError);
  const auto blockLength = static_cast<std::int32_t>(qvtcom::GetU32(lengthBytes));
  // Checked before anything is read: the name buffer holds kMaxStoredNameBlock bytes.
  if (blockLength < 0 || blockLength > qvtcom::kMaxStoredNameBlock) {
    throw QVTError(qvtcom::kLoadFileCorruptError);
  }
  if (blockLength > 0 && store.read(name, static_cast<std::size_t>(blockLength), 1) != 1) {
    throw QVTError(qvtcom::kLoadDiskError);
  }
  unsigned char versionBytes[2];
  if (store.read(versionBytes, 2, 1) != 1) throw QVTError(qvtcom::kLoadDiskError);
  version = static_cast<std::int16_t>(qvtcom::GetU16(versionBytes));
}

}  // namespace

persistent::~persistent() = default;

void persistent::serialize(persistent_store& /*store*/, direction /*dir*/) {}

std::int16_t persistent::version() const { return 0; }

const char* persistent::StoredName() const { return nullptr; }

void persistent::flush(persistent_store& store) {
  const char* name = StoredName();
  assert(name != nullptr && "flush of a class without QVT_STORED_CLASS");
  // A class that inherits its base's stored name would load back as the base class.
  assert([&] {
    const std::type_info* registered = dynamic::registered_type(name);
    return registered == nullptr || *registered == typeid(*this);
  }() && "QVT_STORED_CLASS missing in a class derived from a storable class");
  WriteHeader(store, name, version());
  serialize(store, storing);
}

namespace {

// Reads one object; with a list, only the classes named in it are created.
std::unique_ptr<persistent> LoadStoredObject(persistent_store& store,
                                             const std::span<const char* const>* allowed) {
  char name[qvtcom::kMaxStoredNameBlock + 1];
  std::int16_t storedVersion = 0;
  ReadHeader(store, name, storedVersion);
  if (name[0] == 0) throw QVTError(qvtcom::kLoadFileCorruptError);
  if (allowed != nullptr) {
    bool listed = false;
    for (const char* candidate : *allowed) listed = listed || std::strcmp(candidate, name) == 0;
    if (!listed) throw QVTError(qvtcom::kObjectCreationError);
  }
  std::unique_ptr<persistent> object = dynamic::create(name);
  if (object == nullptr) throw QVTError(qvtcom::kObjectCreationError);
  if (object->version() != storedVersion) throw QVTError(qvtcom::kLoadObjectVersionError);
  object->serialize(store, persistent::loading);
  return object;
}

}  // namespace

std::unique_ptr<persistent> persistent::load(persistent_store& store) {
  return LoadStoredObject(store, nullptr);
}

std::unique_ptr<persistent> persistent::load(persistent_store& store,
                                             std::span<const char* const> allowed) {
  return LoadStoredObject(store, &allowed);
}
