// The line-item window as the record maintenance sees it: a seam the window program
// fills (it opens QVTPosWnd beside the mask window); without an opener the lines are
// edited without a window (tests, windowless applications).
//
// The opener is called on the application's worker when a document first enters its
// line items; it and every operation of the window it answers only queue work for the
// GUI thread and never wait for it, so the worker cannot block a GUI thread that waits
// for the worker. The window paints from view, which the line editing publishes into.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Qvt/app/export.h"
#include "Qvt/app/lines/line_layout.h"

class PosLineView;
class QVTVerw;

class QVT_APP_API PosLineWindow {
 public:
  // Closes the window; the maintenance is not reached from it any more.
  virtual ~PosLineWindow();
  // The line items are entered: the window shows and takes the focus.
  virtual void Activate() = 0;
  // The line items are left: the mask window gets the focus back.
  virtual void Deactivate() = 0;
};

using PosLineWindowOpener = std::function<std::unique_ptr<PosLineWindow>(
    QVTVerw& verw, const PosLineLayout& layout, std::shared_ptr<PosLineView> view)>;

// Installs opener (empty: none) and answers the one it replaces. Thread-safe.
QVT_APP_API PosLineWindowOpener SetPosLineWindowOpener(PosLineWindowOpener opener);
