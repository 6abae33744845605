// AppWindowQuestions: what a running application's window, and closing everything through
// it, asks of the application: whether its data are changed, whether it may close and
// whether closing everything closes it now, whether and how it prints, the commands the
// window hands it back, its caption and where a line row of the line-item window lies.
//
// These are the application's own answers; the record maintenance answers with its own
// (QVTVerw's, which fall back on these), put in place through AppLinks::SetQuestions. The
// application reaches it as Links().Questions().
//
// Threads: the GUI thread (PrintCurrent only posts to the worker).
#pragma once

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"

class QVTApp;

class QVT_APP_API AppWindowQuestions {
 public:
  explicit AppWindowQuestions(QVTApp& app) : app_(app) {}
  virtual ~AppWindowQuestions() = default;
  AppWindowQuestions(const AppWindowQuestions&) = delete;
  AppWindowQuestions& operator=(const AppWindowQuestions&) = delete;

  // Whether the data shown are changed and not stored (what closing asks): the changed
  // flag.
  virtual bool IsChanged() const;
  // 1 (yes) or 0 (no): the closing part's answer (AppClosing::Answer).
  virtual int CanClose(int quiet);
  // Whether closing everything closes the application now: while it has a window.
  virtual bool ClosesOnRequest() const;
  // 6 when the window may offer printing; 7 here.
  virtual int CanPrint() { return 7; }
  // The window's print command (variant: with the page view); nothing here.
  virtual void PrintCurrent(bool /*variant*/) {}
  // A command the window hands back to the application; accepted here.
  virtual bool OnWindowCommand(int /*command*/, int /*x*/) { return true; }
  // The window text; empty here.
  virtual CString GetCaption() { return CString(); }
  // The logical origin of a row of the line-item window (y up, from the window's page
  // origin), where a line's group is placed to draw or edit it. An application without
  // line rows leaves point as it is.
  virtual void GetLineOrigin(int /*row*/, CPoint& /*point*/) const {}

 protected:
  QVTApp& App() const { return app_; }

 private:
  QVTApp& app_;
};
