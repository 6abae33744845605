/*
 * Turns the printer file into a table and matches its entries with the devices of this computer.
 * ReadLogicalPrinters bounds the text and has ParseLogicalPrinters split it; ResolveLogicalPrinter
 * looks a name up in that table and leaves the choice of device to AssignedDevice. No state is
 * shared: the caller passes in table, devices and profile.
 */
#include "Qvt/dialogs/logical_printers.h"

#include <algorithm>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/file.h"

std::vector<LogicalPrinter> ParseLogicalPrinters(std::string_view text) {
  std::vector<LogicalPrinter> printers;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end takes the whole rest, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A longer line is no printer: cutting it would make its rest another printer's name.
    if (line.size() > kLogicalPrinterLineLimit) continue;
    const std::size_t comma = line.find(',');
    LogicalPrinter printer;
    // Only the first comma divides: "A,B,C" gives the name "A" and the device "B,C". Without a
    // comma the whole line is the name.
    printer.name = line.substr(0, comma);
    if (comma != std::string_view::npos) printer.defaultDevice = line.substr(comma + 1);
    if (!printer.name.empty()) printers.push_back(std::move(printer));
  }
  return printers;
}

LogicalPrinterTable ReadLogicalPrinters() {
  SString mainPath;
  GetQVTMainPath(&mainPath);
  std::string path(mainPath.View());
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += kLogicalPrinterFile;

  LogicalPrinterTable table;
  // A plain file only: a fifo by the name would hold the open, a device read on.
  platform::File file;
  if (!file.Open(path, platform::OpenOptions{.plain_only = true}).ok()) {
    table.complete = false;
    return table;
  }
  // One byte above the limit is asked for, so a file of exactly 1,048,576 bytes passes and a
  // larger one shows itself by filling the buffer.
  std::string text(kLogicalPrinterFileLimit + 1, '\0');
  std::size_t got = 0;
  const bool bad = !file.ReadAt(0, text.data(), text.size(), &got).ok();
  text.resize(got);
  if (bad || text.size() > kLogicalPrinterFileLimit) {
    table.complete = false;
    text.resize(std::min(text.size(), kLogicalPrinterFileLimit));
    // Only whole lines count as read.
    const std::size_t lastEnd = text.rfind('\n');
    // After a cut, "LP1,HP5\nLP2,H" keeps only the line of LP1; otherwise LP2 would get the device
    // "H".
    text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
  }
  table.printers = ParseLogicalPrinters(text);
  return table;
}

std::string DeviceBaseName(std::string_view fullName) {
  const std::size_t slash = fullName.rfind('\\');
  return std::string(slash == std::string_view::npos ? fullName : fullName.substr(slash + 1));
}

std::string LogicalPrinterLine(const LogicalPrinter& printer) {
  if (printer.defaultDevice.empty()) return printer.name;
  return printer.name + " (" + printer.defaultDevice + ")";
}

int AssignedDevice(const LogicalPrinter& printer, const std::vector<PrinterDevice>& devices,
                   const platform::Profile& profile) {
  // A profile value rules out the default device: if no device has that full name, the answer is
  // -1.
  const std::string assigned = profile.GetString(kPrinterSection, printer.name, "");
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const bool match = assigned.empty() ? !printer.defaultDevice.empty() &&
                                              DeviceBaseName(devices[i].name) == printer.defaultDevice
                                        : devices[i].name == assigned;
    if (match) return static_cast<int>(i);
  }
  return -1;
}

std::string ResolveLogicalPrinter(std::string_view name, const LogicalPrinterTable& table,
                                  const std::vector<PrinterDevice>& devices,
                                  const platform::Profile& profile) {
  // A name that is not in the table is still looked up in the profile, only without a default
  // device. Of equal names in the table the first counts.
  LogicalPrinter printer{std::string(name), {}};
  for (const LogicalPrinter& line : table.printers) {
    if (line.name == name) {
      printer = line;
      break;
    }
  }
  const int device = AssignedDevice(printer, devices, profile);
  return device < 0 ? std::string() : devices[static_cast<std::size_t>(device)].name;
}
