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
#include "Qvtappl/tools/tools_string.h"

class AppWindowLink;
class PosLineView;

// What the line window does to its maintenance: every call only queues work for the
// maintenance's worker, so that the GUI thread never waits for it. The window's opener
// gets the context of the maintenance whose lines it shows; it stays valid while the
// window the opener answered lives.
class LineWindowContext {
 public:
  // The maintenance's mask window, beside which the line window opens; null without one.
  virtual AppWindowLink* MaskWindow() const = 0;
  // A key of the line window that gives command (as from the keyboard).
  virtual void PostLineCommand(int command) = 0;
  // The window's editor text for the field being keyed.
  virtual void PostLineText(const CString& text) = 0;
  // A pasted text: its lines are inserted as text lines.
  virtual void PostTextLines(const CString& text) = 0;
  // A click into the column of field n of the line being keyed.
  virtual void PostLineField(int field) = 0;
  // A click or the scroll bar made line current.
  virtual void PostCurrentLine(int line) = 0;

 protected:
  ~LineWindowContext() = default;
};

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
    LineWindowContext& maintenance, const PosLineLayout& layout, std::shared_ptr<PosLineView> view)>;

// Installs opener (empty: none) and answers the one it replaces. Thread-safe.
QVT_APP_API PosLineWindowOpener SetPosLineWindowOpener(PosLineWindowOpener opener);
