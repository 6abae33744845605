// Storing and loading a DField, and its class factory. The whole of both directions
// holds the field-storage lock, extension objects included; loading builds the list by
// putting each node at the front, so it comes back in reverse order of the stored one.
#include <cstdint>
#include <memory>
#include <mutex>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_lock.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace {

constexpr char kInvalidObjectType[] = "Invalid Object Type";

FieldExtension* FirstStoredExtension(FieldExtension* e) {
  while (e != nullptr && !IsStoredExtensionKind(e->Kind())) e = e->Next();
  return e;
}

}  // namespace

std::int16_t DField::version() const { return 1; }

void DField::serialize(persistent_store& store, direction dir) {
  const std::lock_guard<platform::CriticalSection> lock(FieldStorageLock());
  DBField::serialize(store, dir);
  if (dir == storing) {
    FieldExtension* first = FirstStoredExtension(extensions_);
    store << persistent_label{"DField"} << static_cast<std::int32_t>(flags_) << vp_ << hp_
          << bezeichnung_ << static_cast<std::int32_t>(first != nullptr ? 1 : 0);
    for (FieldExtension* e = first; e != nullptr; e = FirstStoredExtension(e->next_)) {
      e->flush(store);
    }
    store << persistent_label{"End DField"};
    return;
  }
  std::int32_t flags = 0;
  std::int32_t more = 0;
  store >> persistent_label{"DField"} >> flags >> vp_ >> hp_ >> bezeichnung_ >> more;
  flags_ = static_cast<std::uint32_t>(flags);
  ClearExtension();
  while (more != 0) {
    std::unique_ptr<persistent> object = persistent::load(store);
    auto* extension = dynamic_cast<FieldExtension*>(object.get());
    if (extension == nullptr) throw QVTError(kInvalidObjectType);
    object.release();
    more = extension->followsOnLoad_ ? 1 : 0;
    AddExtension(extension);
  }
  store >> persistent_label{"End DField"};
}
