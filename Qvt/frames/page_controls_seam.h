// How a mask window gets the input controls of its page. The field controls live above
// the window layer (they link it), so the window cannot make them itself: the program
// installs a factory (SetPageControlsFactory), and the window asks it when the running
// application tells it to create its controls (message 4161) and again for every page it
// shows afterwards. Without a factory a window draws its fields only.
//
// Threads: the GUI thread.
#pragma once

#include <functional>
#include <memory>

#include "Qvt/frames/export.h"

class MaintenanceWindow;
class QVTAppWindow;

// The controls over the page a window shows; they go before the window does.
class QVT_FRAMES_API PageControls {
 public:
  virtual ~PageControls();
  // The window now shows page (from 1): the controls of the page shown before go, the
  // page's own are made.
  virtual void ShowPage(int page) = 0;
  // What the record maintenance asks of the window (function keys, key entry, status);
  // null when the controls offer none.
  virtual MaintenanceWindow* Maintenance() { return nullptr; }
};

using PageControlsFactory = std::function<std::unique_ptr<PageControls>(QVTAppWindow&)>;
// Installs the factory (empty: none); the previous one is answered.
QVT_FRAMES_API PageControlsFactory SetPageControlsFactory(PageControlsFactory factory);
// The controls of a window from the installed factory; null without one.
QVT_FRAMES_API std::unique_ptr<PageControls> MakePageControls(QVTAppWindow& window);
