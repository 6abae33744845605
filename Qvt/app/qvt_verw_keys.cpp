// The key path of the main mask a field starts, as the look-ups ask it.
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"

std::int32_t QVTVerw::KeyPathOfField(const DBFieldBase* field) {
  if (field == nullptr) return 0;
  for (std::int32_t n = 1;; ++n) {
    const DField* key = keyEntry_->KeyFieldOf(n);
    if (key == nullptr) return 0;
    if (static_cast<const DBFieldBase*>(key) == field) return n;
  }
}
