#include "script_editor/dv_frame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "platform/window/text.h"
#include "script_editor/dv_doc.h"
#include "script_editor/dv_view.h"

namespace morvui {

CDVView* OpenDvFrame(QMdiArea& area, CDVDoc& document) {
  auto* view = new CDVView(document);
  QMdiSubWindow* frame = area.addSubWindow(view);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowTitle(document.Path().empty() ? QStringLiteral("Durvo Quelle") : qvtwin::ToQString(document.Path()));
  PlaceInsideArea(area, *frame, QSize(560, 380));
  frame->show();
  return view;
}

void PlaceInsideArea(QMdiArea& area, QWidget& frame, QSize size) {
  const QRect room = area.viewport()->rect();
  if (!room.isEmpty()) size = size.boundedTo(room.size());
  const int spare = room.isEmpty() ? 0 : std::min(room.width() - size.width(), room.height() - size.height());
  const int step = 24 * static_cast<int>(area.subWindowList().size() - 1);
  const int offset = spare <= 0 ? 0 : step % (spare + 1);
  frame.setGeometry(QRect(QPoint(offset, offset), size));
}

void DeleteWithLastView(std::unique_ptr<CDVDoc> document) { document.release()->SetDeleteWithLastView(); }

}  // namespace morvui
