// The printer-state check of the spool print dialog, once per job and once per page: the
// printer's problems that its check mask ("Drucker", name + "CS") selects are shown until
// they are gone or the user gives up. The dialog calls it through this small interface so
// that the program's own printer checks can take its place; the default looks at the
// print system's printer state and shows CCheckPrinterState.
//
// Threads: the GUI thread (the worker that prints asks the GUI thread to run it).
#pragma once

#include <functional>
#include <string>

#include "Qvt/printview/export.h"

class QVT_PRINTVIEW_API SpoolPrinterCheck {
 public:
  virtual ~SpoolPrinterCheck();
  // False when the user gave up (the print stops as after "Abbruch").
  virtual bool CheckPrinter(const std::string& printer) = 0;
};

// The default: the status bits of the print system's printer, masked with checkMask(printer)
// (0: nothing is checked), and "Druckerstatus" while a selected problem remains.
class QVT_PRINTVIEW_API StatusPrinterCheck final : public SpoolPrinterCheck {
 public:
  explicit StatusPrinterCheck(std::function<int(const std::string&)> checkMask);
  bool CheckPrinter(const std::string& printer) override;

 private:
  std::function<int(const std::string&)> checkMask_;
};

// The check the spool print dialogs use (the check must outlive its use; null: a
// StatusPrinterCheck with the masks of the window-list owner's profile, none without one).
QVT_PRINTVIEW_API void SetSpoolPrinterCheck(SpoolPrinterCheck* check);
QVT_PRINTVIEW_API SpoolPrinterCheck* CurrentSpoolPrinterCheck();
