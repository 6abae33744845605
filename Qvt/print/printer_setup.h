// The printer side of a form: the printer settings an "FO" record asks for, turned into the
// page setup of the form's device, and the print system's services a form needs around its
// printer (the queue's own settings, logical printers, the status check before output and
// the notice of unsupported settings). The services come in as functions, so that the form
// stays free of windows and of the print system; the program fills them (printers/).
//
// Settings are the field bits of a printer's settings record: a choice of "Voreinstellung"
// (or none) leaves its field unmarked and takes the fallback's value (the default
// printer's) or, for a named printer, the queue's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Qvt/print/export.h"
#include "Qvt/print/form_page_device.h"

namespace qvtprint {

// Field bits of printer settings; the values are those stored in "<device>DC".
inline constexpr std::uint32_t kFieldOrientation = 0x1;
inline constexpr std::uint32_t kFieldPaperSize = 0x2;
inline constexpr std::uint32_t kFieldPaperLength = 0x4;
inline constexpr std::uint32_t kFieldPaperWidth = 0x8;
inline constexpr std::uint32_t kFieldPaperSource = 0x200;
inline constexpr std::uint32_t kFieldPrintQuality = 0x400;
inline constexpr std::uint32_t kFieldPaper = kFieldPaperSize | kFieldPaperLength | kFieldPaperWidth;

inline constexpr const char* kDefaultSetting = "Voreinstellung";
// The longest printer name the print system takes (an IPP name).
inline constexpr std::size_t kMaxPrinterName = 127;
// The paper number of a custom size in an "FO" record.
inline constexpr int kCustomPaper = -1;

// The printer fields of an "FO" record, as texts and numbers (1252).
struct PrinterRecord {
  std::string orientationText;
  int orientation = 0;  // non-zero: landscape
  std::string sourceText;
  int source = 0;  // paper bin number
  std::string qualityText;
  int quality = 0;  // dots per inch, or a negative quality step
  std::string paperText;
  int paper = 0;    // paper number, kCustomPaper for a custom size
  int length = 0;   // custom size, hundredths of a millimetre
  int width = 0;
};

// A printer's settings: the page (with paper bin and resolution) and which fields are set.
struct PrinterSettings {
  PageSetup page;
  std::uint32_t fields = 0;
};

// The fields a record sets itself (its choices other than "Voreinstellung").
QVT_REPORTS_PRINT_API std::uint32_t RequestedFields(const PrinterRecord& record);

// The page size of a paper number (9: A4, 1: Letter, ...); nullopt for an unknown number.
QVT_REPORTS_PRINT_API std::optional<PageSetup> PaperOfNumber(int paper);
// The resolution of a print quality: positive values are dots per inch; -1 draft 150,
// -2 low 300, -3 medium 600, -4 high 1200; 0 and unknown steps keep the device's.
QVT_REPORTS_PRINT_API int ResolutionOfQuality(int quality);

// Builds the settings of a record over the queue's own settings (`queue`). With a
// fallback (the default printer's settings, for "Voreinstellung" as printer) every unset
// choice takes the fallback's value and marks its field; without one an unset choice
// keeps the queue's value unmarked. The marked fields are limited to those the queue
// supports (queue.fields).
QVT_REPORTS_PRINT_API PrinterSettings SetupPrinterSettings(const PrinterRecord& record,
                                                           const PrinterSettings& queue,
                                                           const PrinterSettings* fallback);

// What a form asks of the program about printers. Every function may be empty: the form
// then goes without (no resolution, no check, the record's values over a standard page).
struct PrinterServices {
  // The queue's own settings with the fields its driver supports; nullopt when the queue
  // cannot be opened.
  std::function<std::optional<PrinterSettings>(const std::string& device)> queueSettings;
  // The device of a logical printer (it may ask the user); empty when none is assigned.
  std::function<std::string(const std::string& logicalName)> resolveLogical;
  // The status bits to check before output ("<device>CS", 0 when absent).
  std::function<int(const std::string& device)> checkBits;
  // The printer status check: returns when the printer may print; throws QVTError with the
  // status text when the user gave up.
  std::function<void(const std::string& device, int checkBits)> checkState;
  // The fields whose absence the user has acknowledged ("<device>DC") and their storing.
  std::function<std::uint32_t(const std::string& device)> acknowledgedFields;
  std::function<void(const std::string& device, std::uint32_t fields)> storeAcknowledged;
  // The notice of unsupported settings; true when the user ticked "Diese Meldung nicht
  // mehr anzeigen".
  std::function<bool(const std::string& device, std::uint32_t missing)> reportUnsupported;
};

// The notice of unsupported settings: missing := required fields the device does not
// support; nothing when none is missing or exactly these were acknowledged; otherwise the
// notice, and with its tick the acknowledged fields grow by the missing ones.
QVT_REPORTS_PRINT_API void CheckPrinterCaps(const PrinterServices& services, const std::string& device,
                                            std::uint32_t supported, std::uint32_t required);

}  // namespace qvtprint
