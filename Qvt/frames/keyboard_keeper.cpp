/*
 * Walks up a control's parents to its nearest MDI sub-window and refuses the keyboard only while
 * another sub-window of that area is active.
 */
#include "Qvt/frames/keyboard_keeper.h"

#include <QMdiArea>
#include <QMdiSubWindow>

bool MayTakeKeyboard(const QWidget& control) {
  const QMdiSubWindow* own = nullptr;
  for (const QWidget* up = &control; up != nullptr && own == nullptr; up = up->parentWidget())
    own = qobject_cast<const QMdiSubWindow*>(up);
  if (own == nullptr || own->mdiArea() == nullptr) return true;
  const QMdiSubWindow* active = own->mdiArea()->activeSubWindow();
  return active == nullptr || active == own;
}
