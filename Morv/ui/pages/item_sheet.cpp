#include "Morv/ui/pages/item_sheet.h"

#include "Morv/ui/pages/drawing_pages.h"
#include "Morv/ui/pages/font_page.h"
#include "Morv/ui/pages/general_pages.h"

namespace morvpages {

std::unique_ptr<CPrintPropSheet> BuildItemSheet(CPrintItem& item, const SheetContext& context,
                                                QWidget* parent) {
  const QString caption = QStringLiteral("Eigenschaften für ") + ToQ(item.ItemName()) + QStringLiteral(" - ") +
                          ToQ(item.GetSymbol());
  auto sheet = std::make_unique<CPrintPropSheet>(caption, parent);
  sheet->AddPage(new CPrintItemProp(item));
  if (auto* line = dynamic_cast<CPrintLine*>(&item)) sheet->AddPage(new CPrintLineProp(*line, context.mappingMode));
  if (auto* bitmap = dynamic_cast<CPrintBitmap*>(&item)) sheet->AddPage(new CPrintBitmapProp(*bitmap));
  if (auto* font = dynamic_cast<CPrintFont*>(&item)) sheet->AddPage(new CPrintFontProp(*font, context.formView));
  if (auto* text = dynamic_cast<CPrintText*>(&item)) sheet->AddPage(new CPrintTextProp(*text));
  sheet->AddPage(new CCommentPropPage(item));
  return sheet;
}

}  // namespace morvpages
