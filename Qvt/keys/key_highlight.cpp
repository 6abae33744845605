// Key highlighting of field controls. The control's own palette is kept in a property
// while it is highlighted, so switching off restores exactly what it had.
#include "Qvt/keys/key_highlight.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

#include "Qvt/frames/qvt_app_window.h"

namespace {

constexpr char kSavedPalette[] = "qvtPaletteBeforeKeyHighlight";

}  // namespace

void SetKeyHighlight(QWidget& control, bool on) {
  if (on == HasKeyHighlight(control)) return;
  if (on) {
    control.setProperty(kSavedPalette, QVariant::fromValue(control.palette()));
    QPalette palette = control.palette();
    palette.setColor(QPalette::Base, QVTAppWindow::KeyHighlightColor());
    palette.setColor(QPalette::Window, QVTAppWindow::KeyHighlightColor());
    control.setPalette(palette);
  } else {
    control.setPalette(control.property(kSavedPalette).value<QPalette>());
    control.setProperty(kSavedPalette, QVariant());
  }
  control.update();
}

bool HasKeyHighlight(const QWidget& control) { return control.property(kSavedPalette).isValid(); }
