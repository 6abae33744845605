// The property sheet of one design item: caption "Eigenschaften für <kind> - <symbol>" and
// the pages of the item's classes in their fixed order, the comment page last.
#pragma once

#include <memory>

#include "Morv/ui/pages/print_prop_sheet.h"

class CPrintItem;

namespace morvpages {

struct SheetContext {
  // The document's mapping mode (line widths are shown in screen units of it).
  int mappingMode = 1;
  // The sheet is opened from a form view (its fonts are the printer's).
  bool formView = false;
};

std::unique_ptr<CPrintPropSheet> BuildItemSheet(CPrintItem& item, const SheetContext& context,
                                                QWidget* parent = nullptr);

}  // namespace morvpages
