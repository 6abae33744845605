// A printer backend of the dialog tests: answers from its lists and is installed while it
// lives.
#pragma once

#include <string>
#include <vector>

#include "Qvt/dialogs/printer_backend.h"

namespace dialogtest {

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
