// Fuzz target for the logical-printer file "DEFPRINT.CFG": every logical printer read has
// a name without line end or comma, and its list line starts with that name. A crash or a
// broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Qvt/dialogs/logical_printers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const LogicalPrinter& printer : ParseLogicalPrinters(text)) {
    if (printer.name.empty() || printer.name.find_first_of(",\n") != std::string::npos) std::abort();
    if (printer.defaultDevice.find('\n') != std::string::npos) std::abort();
    if (LogicalPrinterLine(printer).rfind(printer.name, 0) != 0) std::abort();
    (void)DeviceBaseName(printer.defaultDevice);
  }
  return 0;
}
