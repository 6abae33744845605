#include "Morv/ui/pages/view_hook.h"

#include "Morv/ui/morv_view.h"
#include "Morv/ui/pages/item_sheet.h"

namespace morvpages {

void ConnectItemSheets(morvui::CMorvView& view) {
  view.openProperties = [&view](CPrintItem* item) {
    // The document's own sheet (a request without item) is not one of these pages.
    if (item == nullptr) return;
    CMorvDoc& doc = view.Doc();
    SheetContext context;
    context.mappingMode = doc.MapMode();
    context.formView = doc.Kind() == MorvDocKind::kForm;
    context.doc = &doc;
    // "Eigenschaften" in a list page opens the listed object's own sheet.
    context.openObject = [&view](CPrintItem& object) {
      view.openProperties(&object);
      return true;
    };
    auto sheet = BuildItemSheet(*item, context, &view);
    if (sheet->exec() != QDialog::Accepted) return;
    doc.MarkModified();
    view.viewport()->update();
  };
}

}  // namespace morvpages
