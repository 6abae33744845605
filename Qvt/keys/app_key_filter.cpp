// The application-wide key filter. Qt offers a key first as a shortcut override, then as
// a key press, and passes a press that a widget ignores on to its parents, each time
// through the application's filters; only the press at the focus widget counts, and the
// override of a key the filter would take is accepted so that no accelerator fires.
#include "Qvt/keys/app_key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "Qvt/keys/key_filter.h"
#include "platform/window/keys.h"

namespace {

const int kVkF10 = qvtwin::kVkF1 + 9;

// The widget the key is meant for, when the event reached it first: the focus widget of
// its window, which takes the keys also while no window of the program is the active
// one (a display without a window manager activates none).
QWidget* KeyReceiver(QObject* watched) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return nullptr;
  QWidget* focus = widget->window()->focusWidget();
  if (focus != nullptr) return widget == focus ? widget : nullptr;
  return widget->isWindow() ? widget : nullptr;
}

}  // namespace

int FilteredVirtualKey(const QKeyEvent& event) {
  int vk = qvtwin::VirtualKeyFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
  if (vk == qvtwin::kVkShift || vk == qvtwin::kVkControl) return 0;
  if (event.modifiers().testFlag(Qt::AltModifier) && vk != kVkF10) return 0;
  return vk;
}

ApplicationKeyFilter::ApplicationKeyFilter() { QApplication::instance()->installEventFilter(this); }

ApplicationKeyFilter::~ApplicationKeyFilter() {
  if (QApplication::instance() != nullptr) QApplication::instance()->removeEventFilter(this);
}

bool ApplicationKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  QWidget* receiver = KeyReceiver(watched);
  if (receiver == nullptr || FindKeyHost(receiver) == nullptr) return false;
  auto& key_event = static_cast<QKeyEvent&>(*event);
  int vk = FilteredVirtualKey(key_event);
  if (vk == 0) return false;
  bool shift = key_event.modifiers().testFlag(Qt::ShiftModifier);
  bool ctrl = key_event.modifiers().testFlag(Qt::ControlModifier);
  if (event->type() == QEvent::ShortcutOverride) {
    if (ClassifyFunctionKey(receiver, vk, shift, ctrl).taken) event->accept();
    return false;
  }
  return TranslateFunctionKey(receiver, vk, shift, ctrl);
}
