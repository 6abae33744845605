// What the printer page of the settings edits: the logical printers, this computer's
// printers, which printer each logical printer is assigned to, and per printer the status
// bits that hold printing back (its check mask). Loaded from "DEFPRINT.CFG", the printer
// backend and the profile section "Drucker"; stored back into that section only.
#pragma once

#include <string>
#include <vector>

#include "Qvt/dialogs/export.h"
#include "Qvt/dialogs/logical_printers.h"
#include "Qvt/dialogs/printer_backend.h"
#include "platform/files/profile.h"

// The six status bits the page lets the user check, in the order of its check boxes.
inline constexpr std::uint32_t kCheckableStatusBits[] = {
    kPrinterPaused, kPrinterError, kPrinterPaperJam, kPrinterPaperOut, kPrinterManualFeed,
    kPrinterOffline};

class QVT_DIALOGS_API PrinterAssignment {
 public:
  // Fills everything; the current logical printer is `preselected` when it is one (exact
  // name), else the first, else none.
  void Load(const LogicalPrinterTable& table, std::vector<PrinterDevice> devices,
            const platform::Profile& profile, const std::string& preselected);

  const std::vector<LogicalPrinter>& Logical() const { return logical_; }
  const std::vector<PrinterDevice>& Devices() const { return devices_; }
  // The list lines: "RECHNUNG (HP5)" and "<name> an <place>".
  std::vector<std::string> LogicalLines() const;
  std::vector<std::string> DeviceLines() const;

  int CurrentLogical() const { return current_; }
  // The device of the current logical printer, -1 when none.
  int CurrentDevice() const;
  int AssignmentOf(int logical) const { return assignment_.at(static_cast<std::size_t>(logical)); }
  // The check mask of the current logical printer's device; 0 when it has none.
  int CurrentMask() const;
  int MaskOf(int device) const { return masks_.at(static_cast<std::size_t>(device)); }

  void SelectLogical(int logical);
  // Assigns the device to the current logical printer (nothing when there is none).
  void SelectDevice(int device);
  // Stores the mask for the current logical printer's device, when it has one.
  void SetCurrentMask(int mask);

  // Writes the changed assignments and every device's mask; false when the profile could
  // not take a value (the others are still written).
  [[nodiscard]] bool Store(const platform::Profile& profile) const;

 private:
  std::vector<LogicalPrinter> logical_;
  std::vector<PrinterDevice> devices_;
  std::vector<int> assignment_;
  std::vector<int> startAssignment_;
  std::vector<int> masks_;
  int current_ = -1;
};
