// Start work that a program's first window does not need, run once that window is on the
// screen: the user sees the window without waiting for it. Qt-free header.
#pragma once

#include <functional>

#include "platform/window/export.h"

class QWidget;

namespace qvtwin {

// Runs `work` once on the GUI thread after `window` (a top-level widget, shown or about
// to be) has first painted itself, which it does once the display shows it (from the
// event loop at once when the window is on the screen already); at the latest
// `latestMs` after this call, so that a window started minimized or never shown does not
// hold the work back for ever. Dropped when the window is destroyed first.
// REQUIRES: IsGuiThread().
QVTWINDOW_API void AfterFirstShown(QWidget& window, std::function<void()> work, int latestMs = 1000);

}  // namespace qvtwin
