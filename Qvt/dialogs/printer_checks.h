// The checks around printing that any thread may run: the printer status check before
// output (the status window "Druckerstatus" while a checked problem lasts) and the device
// of a logical printer (asking the user to assign one when none is found). The windows
// are seams, so callers and tests can put their own in; the program's run in the GUI
// thread and wait there. Texts are 1252.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Qvt/dialogs/export.h"
#include "platform/files/profile.h"

// The status bits the check bits select: the bits themselves; with the paper jam bit (8)
// also user intervention, output bin full and paper problem; with the error bit (2) also
// toner empty, out of memory, door open and server unknown.
QVT_DIALOGS_API std::uint32_t PrinterCheckMask(int checkBits);
QVT_DIALOGS_API std::uint32_t CheckedPrinterStatus(std::uint32_t status, int checkBits);
// The checked problems the print system reports for the printer now; 0 when it does not
// know the printer (printing then reports its own failure).
QVT_DIALOGS_API std::uint32_t PrinterProblems(const std::string& printer, int checkBits);
// The check bits of a printer: "Drucker", the printer's name followed by "CS"; 0 when absent.
QVT_DIALOGS_API int PrinterCheckBits(const platform::Profile& profile, const std::string& printer);

class QVT_DIALOGS_API PrinterStateUi {
 public:
  virtual ~PrinterStateUi();
  // Shows the problems and calls recheck every second (and on "Wiederholen") until it
  // answers 0: true then; false when the user cancelled.
  virtual bool WaitForPrinter(const std::string& printer, std::uint32_t problems,
                              const std::function<std::uint32_t()>& recheck) = 0;
};
// The status window, run in the GUI thread from whichever thread asks.
QVT_DIALOGS_API PrinterStateUi& PrinterStateWindow();

// Returns when the printer may print: at once when none of the checked problems is
// reported, else after the status window saw them go. Throws QVTError (codes 0) with the
// status text when the user gave up.
QVT_DIALOGS_API void CheckPrinterState(const std::string& printer, int checkBits,
                                       PrinterStateUi& ui = PrinterStateWindow());

class QVT_DIALOGS_API LogicalPrinterUi {
 public:
  virtual ~LogicalPrinterUi();
  virtual void ShowNoDevice(const std::string& message) = 0;
  // The printer page of the settings with the logical printer chosen; true with OK.
  virtual bool AssignDevice(const std::string& logicalName) = 0;
};
// The message box and the settings page, in the GUI thread.
QVT_DIALOGS_API LogicalPrinterUi& LogicalPrinterDialogs();

// The message when a logical printer has no device.
QVT_DIALOGS_API std::string NoDeviceMessage(const std::string& logicalName);

// The device of a logical printer: its assignment in "Drucker"; else its line in
// "DEFPRINT.CFG" (exact, case-sensitive name), whose device is matched to an installed
// printer by the name after the last "\" or "/" of both; else the user is asked to assign
// one and the assignment is read again. Empty when there is still none.
QVT_DIALOGS_API std::string ResolveLogicalPrinterAsking(const std::string& logicalName,
                                                        const platform::Profile& profile,
                                                        LogicalPrinterUi& ui = LogicalPrinterDialogs());
