// What the rule runs need of the running application that books, updates or transfers:
// its application base, the names and settings it carries, and the error dialog. The
// running application implements it; tests drive the runs through their own.
#pragma once

#include "Qvt/rules/export.h"
#include "Qvtappl/tools/tools_string.h"

class QVTBaseApp;

class QVTRULES_API RuleRunHost {
 public:
  virtual ~RuleRunHost();
  virtual QVTBaseApp& BaseApp() = 0;
  // The short name of the screen mask document: the front of the booking rules' names.
  virtual CString ScreenMaskShortName() = 0;
  // The configuration value "SETCOPYBUCHEN" is not 0: a booking read copies with the
  // booking's own copy (time stamp, main and third mask only).
  virtual bool CopyForBookingOn() = 0;
  // The document is being reversed (its reversal count is not 0).
  virtual bool IsReversal() = 0;
  // The document has no position lines to book.
  virtual bool NoLines() = 0;
  // The error dialog; the run goes on after it.
  virtual void ShowError(const CString& text) = 0;
};
