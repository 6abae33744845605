// GridEdit: Tab and Shift+Tab are taken in event(), before Qt's focus chain would move the
// focus with them.
#include "Qvtappl/ui/grid/grid_edit.h"

#include <QKeyEvent>

#include "platform/window/ids.h"

GridEdit::GridEdit(QWidget* parent, std::function<void(QKeyEvent*)> to_grid)
    : QLineEdit(parent), to_grid_(std::move(to_grid)) {
  qvtwin::SetControlId(this, 504);
  setReadOnly(true);
  hide();
}

bool GridEdit::IsGridKey(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F2:
      return true;
    default:
      return false;
  }
}

bool GridEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      to_grid_(key);
      return true;
    }
  }
  if (event->type() == QEvent::ShortcutOverride) {
    // Escape and the arrows belong to the grid, not to a shortcut of the window.
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsGridKey(key->key())) {
      event->accept();
      return true;
    }
  }
  return QLineEdit::event(event);
}

void GridEdit::keyPressEvent(QKeyEvent* event) {
  if (IsGridKey(event->key())) {
    to_grid_(event);
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();  // a single-line editor keeps Enter to itself
    return;
  }
  QLineEdit::keyPressEvent(event);
}
