// The property sheet of one design item: caption "Eigenschaften für <kind> - <symbol>" and
// the pages of the item's classes in their fixed order, the comment page last.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/pages/print_prop_sheet.h"

class CPrintItem;
class QVTPrintDoc;

namespace morvpages {

struct SheetContext {
  // The document's mapping mode (line widths are shown in screen units of it).
  int mappingMode = 1;
  // The sheet is opened from a form view (its fonts are the printer's).
  bool formView = false;
  // The document the item belongs to (its symbols are offered for function fields).
  const QVTPrintDoc* doc = nullptr;
  // The application's tables the field chooser lists.
  std::vector<morvui::FieldTable> tables;
  // Opens the own sheet of an object chosen in a list page ("Eigenschaften").
  std::function<bool(CPrintItem&)> openObject;
};

std::unique_ptr<CPrintPropSheet> BuildItemSheet(CPrintItem& item, const SheetContext& context,
                                                QWidget* parent = nullptr);
// The smaller sheet of an info list's columns: the general page, the column's page for
// info fields, and the comment page.
std::unique_ptr<CPrintPropSheet> BuildInfoListSheet(CPrintItem& item, const SheetContext& context,
                                                    QWidget* parent = nullptr);

}  // namespace morvpages
