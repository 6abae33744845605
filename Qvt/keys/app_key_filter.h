// The key filter installed for the whole application: every key press meant for a widget
// inside a client window runs through TranslateFunctionKey before the widget (or an
// accelerator of the main window) sees it, and a key that the filter takes goes no
// further. Shift and Ctrl alone are not passed; Alt+F10 counts as F10, other keys with
// Alt are left to the menus.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>

#include "Qvt/keys/export.h"

class QKeyEvent;

class QVT_KEYS_API ApplicationKeyFilter : public QObject {
 public:
  // Installs itself on the application (REQUIRES: a QApplication); removed when deleted.
  ApplicationKeyFilter();
  ~ApplicationKeyFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The virtual key that the filter considers for the event; 0 for none.
QVT_KEYS_API int FilteredVirtualKey(const QKeyEvent& event);
