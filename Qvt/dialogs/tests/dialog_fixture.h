// Pieces of the dialog tests: a scratch profile folder, and a printer backend that answers
// from its lists and is installed while it lives.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Qvt/dialogs/printer_backend.h"
#include "testsupport/child_process.h"

namespace dialogtest {

// XDG_CONFIG_HOME points at a scratch folder while it lives, so the profile is the test's.
class ScratchProfile {
 public:
  ScratchProfile();
  ~ScratchProfile();
  ScratchProfile(const ScratchProfile&) = delete;
  ScratchProfile& operator=(const ScratchProfile&) = delete;

 private:
  testsupport::TempDir dir_;
  std::optional<std::string> saved_;
};

class FakePrinters final : public PrinterBackend {
 public:
  FakePrinters() : previous_(SetPrinterBackend(this)) {}
  ~FakePrinters() override { SetPrinterBackend(previous_); }
  FakePrinters(const FakePrinters&) = delete;
  FakePrinters& operator=(const FakePrinters&) = delete;

  std::vector<PrinterDevice> Printers() override { return printers; }
  std::string DefaultPrinter() override { return defaultPrinter; }

  std::vector<PrinterDevice> printers;
  std::string defaultPrinter;

 private:
  PrinterBackend* previous_;
};

}  // namespace dialogtest
