// Where the accompanying sheet is printed. A printer port name ("LPT1" to "LPT9", "PRN";
// letter case and a trailing ":" ignored) is looked up in the port map, the setting
// QVT_PRINTER_PORTS ("LPT1=queue;LPT2=/dev/usb/lp0"): a target beginning with "/" is a
// device or file that the text is written to, any other target names a CUPS queue that
// gets the text as one raw job when the port is closed. An unmapped port is an error. Any
// other name is a file, through the platform's path function.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zorb {

// Whether the name is a printer port name.
bool IsPrinterPortName(std::string_view name);

// The map's target of the port; false when the setting does not map it (or is malformed).
bool PrinterPortTarget(std::string_view setting, std::string_view port, std::string* target);

class PrinterPort {
 public:
  PrinterPort();
  ~PrinterPort();
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // Opens the port or file; false with the reason in `problem` (1252).
  bool Open(const std::string& name, std::string* problem);
  bool Write(std::string_view bytes);
  // Ends the output (a queue's job is sent now); false with the reason in `problem`.
  bool Close(std::string* problem);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zorb
