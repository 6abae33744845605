// The script-visible keys. A key lives from its creating export until DVAppReleaseKey and
// is known to scripts only through the live table. Key texts are bounded by the key: a
// longer text sets only key-length bytes, a shorter one keeps the trailing bytes.
#include <cstdint>
#include <memory>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/dv_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "dvapp/call_form.h"

namespace {

using dvapp::Kind;
using dvapp::OwnedText;
using dvapp::App;
using dvapp::Mask;
using dvapp::kNoObject;

// The flag bit that chains a key field to the next one.
constexpr std::uint32_t kKeyChainFlag = 0x10;

QVTDVKey* Key(std::int32_t id) { return dvapp::ResolveAs<QVTDVKey>(id, Kind::kKey); }

std::int32_t Adopt(std::unique_ptr<QVTDVKey> key) {
  const std::int32_t id = dvapp::Register(Kind::kKey, key.get());
  if (id != 0) key.release();
  return id;
}

// The mask of a live application whose current record layout holds field.
const QVTMask* MaskOfField(const DField* field) {
  for (QVTBaseApp* app : dvapp::LiveApplications()) {
    for (std::int32_t place = AppFiles::kPlaceFileParameters; place <= app->Files().PlaceCount(); ++place) {
      const QVTMask* mask = place != 0 ? app->Files().MaskAt(place) : nullptr;
      if (mask == nullptr) continue;
      for (std::int32_t i = 1; i <= mask->FieldCount(); ++i) {
        if (mask->FieldFace().FieldAt(i) == field) return mask;
      }
    }
  }
  return nullptr;
}

}  // namespace

// Any error while the key is built or mounted (an unknown symbol among them) gives none,
// without a message.
DVAPP_EXPORT std::int32_t DVAppCreateKey(std::int32_t app, DVStrArg description) {
  const OwnedText text(description);
  auto* a = dvapp::ResolveAs<QVTBaseApp>(app, Kind::kApplication);
  if (a == nullptr) return 0;
  try {
    auto key = std::make_unique<QVTDVKey>(*a, text.CStr());
    key->Mount();
    return Adopt(std::move(key));
  } catch (const QVTError&) {
    return 0;
  }
}
DVAPP_EXPORT std::int32_t DVAppMountKey(DBFieldBase* field) {
  DField* start = dvapp::AsDField(field);
  const QVTMask* layout = start != nullptr ? MaskOfField(start) : nullptr;
  if (layout == nullptr) return 0;
  auto key = std::make_unique<QVTDVKey>(layout->FieldFace(), start, kKeyChainFlag);
  key->Mount();
  return Adopt(std::move(key));
}
DVAPP_EXPORT std::int32_t DVAppMountKeyNo(std::int32_t mask, std::int32_t n) {
  auto* m = dvapp::ResolveAs<QVTMask>(mask, Kind::kMask);
  if (m == nullptr) return 0;
  auto key = std::make_unique<QVTDVKey>(m->FieldFace(), n);
  key->Mount();
  return Adopt(std::move(key));
}
// None (0) is ignored.
DVAPP_EXPORT std::int32_t DVAppReleaseKey(std::int32_t key) {
  if (key == 0) return 0;
  QVTDVKey* k = Key(key);
  if (k == nullptr) return kNoObject;
  dvapp::Forget(k);
  delete k;
  return 0;
}
DVAPP_EXPORT std::int32_t DVAppKeyMount(std::int32_t key) {
  QVTDVKey* k = Key(key);
  if (k == nullptr) return kNoObject;
  k->Mount();
  return 0;
}
// Negative when b sorts before a. Unknown keys compare as 0.
DVAPP_EXPORT std::int32_t DVAppCompareKeys(std::int32_t a, std::int32_t b) {
  const QVTDVKey* first = Key(a);
  const QVTDVKey* second = Key(b);
  if (first == nullptr || second == nullptr) return 0;
  return first->Compare(*second);
}
DVAPP_EXPORT std::int32_t DVAppGetKeyLen(std::int32_t key) {
  const QVTDVKey* k = Key(key);
  return k != nullptr ? k->GetKeyLen() : kNoObject;
}
DVAPP_EXPORT std::int32_t DVAppGetKeyData(std::int32_t key, SString* text) {
  const QVTDVKey* k = Key(key);
  if (k == nullptr || text == nullptr) return kNoObject;
  return k->GetKeyData(*text);
}
DVAPP_EXPORT std::int32_t DVAppSetKeyData(std::int32_t key, SString* text) {
  QVTDVKey* k = Key(key);
  if (k == nullptr || text == nullptr) return kNoObject;
  k->SetKeyData(*text);
  return 0;
}
