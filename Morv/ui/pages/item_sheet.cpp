/*
 * Assembles the property sheet of a design item by testing its runtime class and adding the pages
 * that match. Both builders start with the general page and end with the comment page. The order
 * of the AddPage calls is the tab order and also the order in which pages are checked and stored.
 * Pages keep references to the item, so it must outlive the returned sheet.
 */
#include "Morv/ui/pages/item_sheet.h"

#include "Morv/ui/pages/data_pages.h"
#include "Morv/ui/pages/drawing_pages.h"
#include "Morv/ui/pages/font_page.h"
#include "Morv/ui/pages/general_pages.h"
#include "Morv/ui/pages/group_pages.h"
#include "Morv/ui/pages/info_field_page.h"
#include "Morv/ui/pages/text_barcode_pages.h"

namespace morvpages {

namespace {

// Kind and symbol are read once, when the sheet is built: kind "Linie" with symbol "L1" gives
// "Eigenschaften für Linie - L1".
QString Caption(const CPrintItem& item) {
  return QStringLiteral("Eigenschaften für ") + ToQ(item.ItemName()) + QStringLiteral(" - ") + ToQ(item.GetSymbol());
}

}  // namespace

std::unique_ptr<CPrintPropSheet> BuildInfoListSheet(CPrintItem& item, const SheetContext& context,
                                                    QWidget* parent) {
  auto sheet = std::make_unique<CPrintPropSheet>(Caption(item), parent);
  sheet->AddPage(new CPrintItemProp(item));
  if (auto* column = dynamic_cast<CInfoField*>(&item)) sheet->AddPage(new CInfoFieldProp(*column, context.tables));
  // A group among the columns gets its list and macro pages, but not the control page that
  // BuildItemSheet adds.
  if (auto* group = dynamic_cast<CPrintGroup*>(&item)) {
    sheet->AddPage(new CPrintGroupProp(*group, context.openObject));
    sheet->AddPage(new CPrintGroupProp2(*group));
  }
  sheet->AddPage(new CCommentPropPage(item));
  return sheet;
}

std::unique_ptr<CPrintPropSheet> BuildItemSheet(CPrintItem& item, const SheetContext& context,
                                                QWidget* parent) {
  auto sheet = std::make_unique<CPrintPropSheet>(Caption(item), parent);
  sheet->AddPage(new CPrintItemProp(item));
  // The class tests are separate ifs, not an else chain, so an item that passes several casts
  // collects the pages of each. Moving a block therefore moves its tabs and the moment its values
  // are written.
  if (auto* group = dynamic_cast<CPrintGroup*>(&item)) {
    sheet->AddPage(new CPrintGroupProp(*group, context.openObject));
    sheet->AddPage(new CPrintGroupProp4(*group));
    sheet->AddPage(new CPrintGroupProp2(*group));
    // The change fields and condition are offered in form views only; elsewhere the group gets
    // three pages here instead of four.
    if (context.formView) sheet->AddPage(new CPrintGroupProp3(*group, context.tables));
  }
  if (auto* line = dynamic_cast<CPrintLine*>(&item)) sheet->AddPage(new CPrintLineProp(*line, context.mappingMode));
  if (auto* bitmap = dynamic_cast<CPrintBitmap*>(&item)) sheet->AddPage(new CPrintBitmapProp(*bitmap));
  if (auto* font = dynamic_cast<CPrintFont*>(&item)) sheet->AddPage(new CPrintFontProp(*font, context.formView));
  if (auto* text = dynamic_cast<CPrintText*>(&item)) sheet->AddPage(new CPrintTextProp(*text));
  if (auto* textEx = dynamic_cast<CPrintTextEx*>(&item)) {
    sheet->AddPage(new CPrintTextExPage1(*textEx));
    sheet->AddPage(new CPrintTextExPage2(*textEx));
    sheet->AddPage(new CPrintTextExPage3(*textEx));
  }
  if (auto* data = dynamic_cast<CPrintData*>(&item)) {
    sheet->AddPage(new CPrintDataProp(*data, context.doc, context.tables));
    sheet->AddPage(new CPrintDataProp2(*data));
  }
  if (auto* control = dynamic_cast<CPrintControl*>(&item)) sheet->AddPage(new CPrintControlProp(*control));
  if (auto* edit = dynamic_cast<CPrintEdit*>(&item)) sheet->AddPage(new CPrintEditProp(*edit));
  if (auto* combo = dynamic_cast<CPrintComboBox*>(&item)) sheet->AddPage(new CPrintComboProp(*combo));
  if (auto* info = dynamic_cast<CPrintInfoBox*>(&item)) sheet->AddPage(new CPrintInfoProp(*info));
  if (auto* button = dynamic_cast<CPrintButton*>(&item)) sheet->AddPage(new CPrintButtonProp(*button));
  if (auto* label = dynamic_cast<CPrintLabel*>(&item)) sheet->AddPage(new CPrintLabelProp(*label));
  if (auto* barcode = dynamic_cast<CPrintBarcode*>(&item)) sheet->AddPage(new CPrintBarcodeProps(*barcode));
  sheet->AddPage(new CCommentPropPage(item));
  return sheet;
}

}  // namespace morvpages
