// The printer services of forms as the runtime program fills them: the queues of the
// print system (CUPS), logical printers through the profile section "Drucker" and
// "DEFPRINT.CFG" (asking for an assignment when none is found), the status check with the
// window "Druckerstatus", and the notice of unsupported settings with its acknowledgement
// "<device>DC". Any thread may use them; the windows run in the GUI thread.
#pragma once

#include <memory>

#include "Qvt/dialogs/printer_checks.h"
#include "Qvt/reports/labels/label_port.h"
#include "Qvt/print/printer_setup.h"
#include "Qvt/print/printers/export.h"
#include "platform/files/profile.h"

namespace qvtprint {

// The notice of unsupported settings; true when "Diese Meldung nicht mehr anzeigen" was
// ticked.
QVT_REPORTS_PRINTERS_API bool ShowUnsupportedSettings(const std::string& device, std::uint32_t missing);

// `profile` is copied; the windows are the program's unless given.
QVT_REPORTS_PRINTERS_API PrinterServices ProgramPrinterServices(
    const platform::Profile& profile, PrinterStateUi& stateUi = PrinterStateWindow(),
    LogicalPrinterUi& logicalUi = LogicalPrinterDialogs());

// The label run's printer: CUPS, with the status check of the queue's check bits before
// the labels start.
QVT_REPORTS_PRINTERS_API std::unique_ptr<LabelPrinterPort> ProgramLabelPort(
    const platform::Profile& profile, PrinterStateUi& stateUi = PrinterStateWindow());

}  // namespace qvtprint
