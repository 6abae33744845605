// The printers of this computer as the runtime program sees them: each with its full name,
// a second descriptive line (where it is attached) and its state as printer status bits.
// SystemPrinters() answers from the print system (CUPS); tests install their own backend
// with SetPrinterBackend. Texts are 1252. The print system's backend answers on any thread
// (the printer checks run on the threads that print); a backend is installed while no
// other thread asks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Qvt/dialogs/export.h"

// Printer status bits. The values are those the printer status check masks of the profile
// ("Drucker", name + "CS") store, so they must not change.
inline constexpr std::uint32_t kPrinterPaused = 0x1;
inline constexpr std::uint32_t kPrinterError = 0x2;
inline constexpr std::uint32_t kPrinterPaperJam = 0x8;
inline constexpr std::uint32_t kPrinterPaperOut = 0x10;
inline constexpr std::uint32_t kPrinterManualFeed = 0x20;
inline constexpr std::uint32_t kPrinterPaperProblem = 0x40;
inline constexpr std::uint32_t kPrinterOffline = 0x80;
inline constexpr std::uint32_t kPrinterOutputBinFull = 0x800;
inline constexpr std::uint32_t kPrinterTonerEmpty = 0x40000;
inline constexpr std::uint32_t kPrinterUserIntervention = 0x100000;
inline constexpr std::uint32_t kPrinterOutOfMemory = 0x200000;

struct PrinterDevice {
  std::string name;   // full name
  std::string place;  // where it is attached, without any user or password
  std::uint32_t status = 0;
};

class QVT_DIALOGS_API PrinterBackend {
 public:
  virtual ~PrinterBackend();
  // The printers in the print system's order; empty when it cannot be reached.
  virtual std::vector<PrinterDevice> Printers() = 0;
  // The full name of the default printer; empty when there is none.
  virtual std::string DefaultPrinter() = 0;
};

// The installed backend, else the print system's.
QVT_DIALOGS_API PrinterBackend& SystemPrinters();
// Installs a backend (null: the print system's again); returns the previous one. The
// backend must outlive its installation.
QVT_DIALOGS_API PrinterBackend* SetPrinterBackend(PrinterBackend* backend);

// The status bits of a print system printer: "printer-state" 5 (stopped) is paused; each
// "printer-state-reasons" keyword adds its bit from the table in printer_backend.cpp
// ("-warning" and "-report" keywords are not problems, but "offline-report" is offline);
// an unknown keyword or one ending in "-error" adds kPrinterError.
QVT_DIALOGS_API std::uint32_t StatusFromPrintSystem(int state, std::string_view reasons);

// A device address without the user and password it may carry ("ipp://u:p@host/q" ->
// "ipp://host/q").
QVT_DIALOGS_API std::string WithoutCredentials(std::string_view uri);
