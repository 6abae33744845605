// The logical printers of the installation, the text file "DEFPRINT.CFG" in the main
// folder (the program never writes it): one logical printer a line, its name before the
// first comma and its default device after it; a line with an empty name or longer than
// 1,023 characters is skipped.
// On this computer a logical printer is resolved to one of its printers through the
// profile section "Drucker" (the assigned device's full name), else through the default
// device, compared with the printers' names without their folder part.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Qvt/dialogs/export.h"
#include "Qvt/dialogs/printer_backend.h"
#include "platform/files/profile.h"

inline constexpr const char* kLogicalPrinterFile = "DEFPRINT.CFG";
inline constexpr const char* kPrinterSection = "Drucker";
// Appended to a device's full name, the name of its status check mask in "Drucker".
inline constexpr const char* kStatusMaskSuffix = "CS";
inline constexpr int kDefaultStatusMask = 1;
inline constexpr const char* kLogicalPrinterFileError =
    "DEFPRINT.CFG ist nicht vorhanden oder fehlerhaft";
// Lines longer than this (without their end) are skipped.
inline constexpr std::size_t kLogicalPrinterLineLimit = 1023;
// A larger "DEFPRINT.CFG" is read only up to here and counts as faulty.
inline constexpr std::size_t kLogicalPrinterFileLimit = 1 << 20;

struct LogicalPrinter {
  std::string name;
  std::string defaultDevice;  // may be empty
};

struct LogicalPrinterTable {
  std::vector<LogicalPrinter> printers;
  bool complete = true;  // false: the file was missing or unreadable after these lines
};

// The logical printers of a text (lines ended by CR LF or LF).
QVT_DIALOGS_API std::vector<LogicalPrinter> ParseLogicalPrinters(std::string_view text);
// "DEFPRINT.CFG" of the main folder (QVTMainPath).
QVT_DIALOGS_API LogicalPrinterTable ReadLogicalPrinters();

// The name after the last backslash ("\\SRV\HP5" -> "HP5").
QVT_DIALOGS_API std::string DeviceBaseName(std::string_view fullName);
// The list line: the name, and " (" device ")" when there is a default device.
QVT_DIALOGS_API std::string LogicalPrinterLine(const LogicalPrinter& printer);

// The index of the device assigned to the logical printer on this computer, -1 for none:
// the device whose full name is the profile's "Drucker" value, or when that is empty, the
// first whose base name equals the default device.
QVT_DIALOGS_API int AssignedDevice(const LogicalPrinter& printer,
                                   const std::vector<PrinterDevice>& devices,
                                   const platform::Profile& profile);

// The full name of the device of a logical printer, empty when it has none.
QVT_DIALOGS_API std::string ResolveLogicalPrinter(std::string_view name,
                                                  const LogicalPrinterTable& table,
                                                  const std::vector<PrinterDevice>& devices,
                                                  const platform::Profile& profile);
