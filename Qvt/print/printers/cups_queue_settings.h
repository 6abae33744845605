// A CUPS queue's own printer settings as forms use them: its default paper (size and
// printable edges) and orientation, and which settings it takes (orientation, paper by
// name, custom sizes, paper source, print quality). A queue that reports none of them (a
// raw queue: the form's own output goes to it unchanged) takes every setting.
#pragma once

#include <optional>
#include <string>

#include "Qvt/print/printer_setup.h"
#include "Qvt/print/printers/export.h"

namespace qvtprint {

// nullopt when the print system does not know the queue (device: 1252).
QVT_REPORTS_PRINTERS_API std::optional<PrinterSettings> CupsQueueSettings(const std::string& device);

}  // namespace qvtprint
