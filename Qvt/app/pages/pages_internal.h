// What the files of the pages share: the item flags they test and the short ways from an
// item to its control and its field.
#pragma once

#include <cstdint>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/field_control.h"
#include "Qvtappl/print/print_control.h"

namespace pageitems {

constexpr std::uint32_t kItemFlagSkip = 0x10;
constexpr std::uint32_t kItemFlagNeverLocked = 0x800;

inline FieldControl* ControlOf(CPrintItem* item) {
  CPrintData* data = item != nullptr ? item->IsCPrintData() : nullptr;
  return data != nullptr ? data->Link().GetBoundControl() : nullptr;
}

inline DBFieldBase* FieldOf(CPrintItem* item) {
  CPrintData* data = item != nullptr ? item->IsCPrintData() : nullptr;
  return data != nullptr ? data->Binding().GetLinkedField() : nullptr;
}

inline DField* MaskFieldOf(CPrintItem* item) { return dynamic_cast<DField*>(FieldOf(item)); }

}  // namespace pageitems
