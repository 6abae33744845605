/*
 * Shows a document's view in a new MDI subwindow and lets a document's lifetime be tied to its
 * views.
 */
#include "Morv/ui/script/dv_frame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "Morv/ui/script/dv_doc.h"
#include "Morv/ui/script/dv_view.h"
#include "platform/window/text.h"

namespace morvui {

CDVView* OpenDvFrame(QMdiArea& area, CDVDoc& document) {
  auto* view = new CDVView(document);
  QMdiSubWindow* frame = area.addSubWindow(view);
  // Closing then deletes the subwindow and the view inside it, instead of hiding them.
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowTitle(document.Path().empty() ? QStringLiteral("Durvo Quelle") : qvtwin::ToQString(document.Path()));
  frame->resize(560, 380);
  frame->show();
  return view;
}

// release() gives up ownership without deleting, so the document answers for its own end from
// here.
void DeleteWithLastView(std::unique_ptr<CDVDoc> document) { document.release()->SetDeleteWithLastView(); }

}  // namespace morvui
