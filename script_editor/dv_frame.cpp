/*
 * Places script views in the MDI area and ties a document's life to them. OpenDvFrame makes the
 * view first; its constructor registers it with the document, and its destructor takes it off that
 * list again when the self-deleting sub-window goes. FindSourceFrame reads the same list to tell a
 * source from the error windows beside it.
 */
#include "script_editor/dv_frame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/window/text.h"
#include "script_editor/dv_doc.h"
#include "script_editor/dv_view.h"

namespace morvui {

namespace {

std::string ComparableName(const std::string& path) {
  // Works on the text of the path only, so symbolic links stay unresolved and letter case counts.
  // With the current folder /home/x, "a/../b.dv" becomes "/home/x/b.dv"; when no absolute path can
  // be made, the given one is normalised as it is.
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return (error ? std::filesystem::path(path) : full).lexically_normal().string();
}

}  // namespace

CDVView* FindSourceFrame(QMdiArea& area, const std::string& path) {
  if (path.empty()) return nullptr;
  const std::string wanted = ComparableName(path);
  for (QMdiSubWindow* sub : area.subWindowList()) {
    auto* view = dynamic_cast<CDVView*>(sub->widget());
    // Error windows belong to the same document and so carry the same path; only the first view
    // may answer for the file. Sub-windows with another kind of widget fail the cast.
    if (view == nullptr || view->Document() == nullptr || view->Document()->SourceView() != view) continue;
    if (!view->Document()->Path().empty() && ComparableName(view->Document()->Path()) == wanted) return view;
  }
  return nullptr;
}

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
  // An area not laid out yet is a few pixels small: the window keeps its own size then.
  constexpr QSize kUsable(240, 160);
  QRect room = area.viewport()->rect();
  if (room.width() < kUsable.width() || room.height() < kUsable.height()) room = QRect();
  if (!room.isEmpty()) size = size.boundedTo(room.size());
  const int spare = room.isEmpty() ? 0 : std::min(room.width() - size.width(), room.height() - size.height());
  // The frame is already in the area's list, hence the minus one. An 800x600 area and a 560x380
  // window leave a spare of 220: the third window sits at 48, the eleventh at 240 % 221 = 19, back
  // near the corner.
  const int step = 24 * static_cast<int>(area.subWindowList().size() - 1);
  const int offset = spare <= 0 ? 0 : step % (spare + 1);
  frame.setGeometry(QRect(QPoint(offset, offset), size));
}

void ListWindowsInMenu(QMenu& menu, QMdiArea& area) {
  QObject::connect(&menu, &QMenu::aboutToShow, &area, [&menu, &area] {
    for (QAction* entry : menu.actions())
      if (entry->property("windowEntry").toBool()) {
        menu.removeAction(entry);
        entry->deleteLater();
      }
    const QList<QMdiSubWindow*> windows = area.subWindowList();
    if (windows.isEmpty()) return;
    auto mark = [](QAction* entry) {
      entry->setProperty("windowEntry", true);
      return entry;
    };
    mark(menu.addSeparator());
    for (qsizetype i = 0; i < windows.size(); ++i) {
      // The window may close between the listing and the click; the QPointer is null then and the
      // entry does nothing.
      QPointer<QMdiSubWindow> window = windows[i];
      QString title = window->windowTitle();
      title.replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
      QAction* entry = mark(menu.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title)));
      entry->setCheckable(true);
      entry->setChecked(window == area.activeSubWindow());
      QObject::connect(entry, &QAction::triggered, &area, [&area, window] {
        if (window) area.setActiveSubWindow(window);
      });
    }
  });
}

void DeleteWithLastView(std::unique_ptr<CDVDoc> document) { document.release()->SetDeleteWithLastView(); }

}  // namespace morvui
