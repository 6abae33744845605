// The main mask's key paths as the maintenance's modes see them: the first field of a
// key path, and the key path a field starts.
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"

DField* QVTVerw::KeyFieldOf(std::int32_t n) {
  QVTMask* main = Files().MaskAt(1);
  if (main == nullptr || !main->IsOpenFile() || n < 1 || n > main->KeyFields().KeyCount()) return nullptr;
  return main->KeyFields().GetKeyField(*main, n);
}

std::int32_t QVTVerw::KeyPathOfField(const DBFieldBase* field) {
  if (field == nullptr) return 0;
  for (std::int32_t n = 1;; ++n) {
    const DField* key = KeyFieldOf(n);
    if (key == nullptr) return 0;
    if (static_cast<const DBFieldBase*>(key) == field) return n;
  }
}
