/*
 * Installs callbacks on design and info list views that build a property sheet for an item or for
 * the whole document and show it through a run function. The callbacks fill a context from the
 * view's document at the moment they are called, so a sheet gets the mapping mode and kind then in
 * force. They hold the view by reference and must not be called once it is gone. After OK,
 * openProperties remeasures, refits groups, marks the document modified and repaints, in that
 * order.
 */
#include "Morv/ui/pages/view_hook.h"

#include <filesystem>

#include "Morv/ui/info/morv_info_view.h"
#include "Morv/ui/morv_view.h"
#include "Morv/ui/pages/document_pages.h"
#include "Morv/ui/pages/item_sheet.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_shapes.h"

namespace morvpages {
namespace {

// The document's title as windows show it: its file name, the title text while unsaved.
QString DocumentTitle(const CMorvDoc& doc) {
  const std::string name = std::filesystem::path(doc.GetPath()).filename().string();
  return ToQ(name.empty() ? doc.GetTitle() : name);
}

}  // namespace

bool EditDocumentProperties(CMorvDoc& doc, QWidget* parent, std::function<bool(CPrintItem&)> openObject,
                            const std::function<bool(QDialog&)>& run) {
  DocumentSheetContext context;
  context.mask = doc.Kind() == MorvDocKind::kMask;
  context.documentTitle = DocumentTitle(doc);
  context.openObject = std::move(openObject);
  std::unique_ptr<CPrintPropSheet> sheet = BuildDocumentSheet(doc, context, parent);
  // No default is filled in for run here, so it must hold a callable; an answer of false leaves
  // the document's modified mark as it was.
  if (!run(*sheet)) return false;
  doc.MarkModified();
  return true;
}

void ConnectItemSheets(morvui::CMorvView& view, std::function<bool(QDialog&)> run,
                       std::function<std::vector<morvui::FieldTable>()> tables) {
  if (!run) run = [](QDialog& sheet) { return sheet.exec() == QDialog::Accepted; };
  // Both closures outlive this call and need run and tables, so they copy them; the default above
  // must therefore be set before this point.
  view.editItem = [&view, run, tables](CPrintItem& item) {
    CMorvDoc& doc = view.Doc();
    SheetContext context;
    if (tables) context.tables = tables();
    context.mappingMode = doc.MapMode();
    context.formView = doc.Kind() == MorvDocKind::kForm;
    context.doc = &doc;
    context.openObject = [](CPrintItem&) { return false; };
    std::unique_ptr<CPrintPropSheet> sheet = BuildItemSheet(item, context, &view);
    // The answer goes straight to the caller; unlike openProperties below, nothing is remeasured
    // or marked modified here.
    return run(*sheet);
  };
  view.openProperties = [&view, run, tables](CPrintItem* item) {
    CMorvDoc& doc = view.Doc();
    // "Eigenschaften" in a list page opens the listed object's own sheet.
    auto openObject = [&view](CPrintItem& object) {
      // Re-enters the closure being defined here, so a second sheet runs while the first is still
      // open. The true means the request was taken, even when that second sheet is cancelled.
      view.openProperties(&object);
      return true;
    };
    std::unique_ptr<CPrintPropSheet> sheet;
    if (item == nullptr) {
      DocumentSheetContext context;
      context.mask = doc.Kind() == MorvDocKind::kMask;
      context.documentTitle = DocumentTitle(doc);
      context.openObject = openObject;
      sheet = BuildDocumentSheet(doc, context, &view);
    } else {
      SheetContext context;
      context.mappingMode = doc.MapMode();
      context.formView = doc.Kind() == MorvDocKind::kForm;
      context.doc = &doc;
      context.openObject = openObject;
      if (tables) context.tables = tables();
      sheet = BuildItemSheet(*item, context, &view);
    }
    // Cancel skips the updates below, but a sheet opened from this one through openObject has by
    // then done its own.
    if (!run(*sheet)) return;
    // Texts, fonts and values may have changed: items that size to their text measure
    // again.
    if (item != nullptr && (dynamic_cast<CPrintText*>(item) != nullptr || dynamic_cast<CPrintData*>(item) != nullptr ||
                            dynamic_cast<CPrintLabel*>(item) != nullptr)) {
      view.Canvas().CalcSize(*item);
    }
    // Comes after CalcSize so that groups are fitted to the item's new size, and before the scroll
    // sizes, which are updated last. It runs for the document's sheet as well, where item is null.
    view.Canvas().FitGroupsToItems();
    view.UpdateScrollSizes();
    doc.MarkModified();
    view.viewport()->update();
  };
}

void ConnectInfoSheets(morvui::CMorvInfoView& view, std::function<bool(QDialog&)> run) {
  view.editProperties = [&view, run = std::move(run)](CPrintItem& item) {
    CMorvDoc& doc = view.Doc();
    SheetContext context;
    context.mappingMode = doc.MapMode();
    context.doc = &doc;
    // The columns' field chooser lists the tables of the list's application, once it has
    // one (a sheet never asks for one).
    if (view.fieldTables && !doc.GetShortName().empty()) context.tables = view.fieldTables();
    context.openObject = [&view](CPrintItem& object) { return view.EditProperties(object); };
    // The dynamic type decides: a CInfoField gets the info list's sheet, any other item the
    // general one.
    std::unique_ptr<CPrintPropSheet> sheet = dynamic_cast<CInfoField*>(&item) != nullptr
                                                 ? BuildInfoListSheet(item, context, &view)
                                                 : BuildItemSheet(item, context, &view);
    return run(*sheet);
  };
}

}  // namespace morvpages
