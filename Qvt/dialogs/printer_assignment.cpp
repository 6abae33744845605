#include "Qvt/dialogs/printer_assignment.h"

#include <utility>

namespace {

std::string MaskName(const PrinterDevice& device) { return device.name + kStatusMaskSuffix; }

}  // namespace

void PrinterAssignment::Load(const LogicalPrinterTable& table, std::vector<PrinterDevice> devices,
                             const platform::Profile& profile, const std::string& preselected) {
  logical_ = table.printers;
  devices_ = std::move(devices);
  masks_.clear();
  for (const PrinterDevice& device : devices_) {
    masks_.push_back(profile.GetInt(kPrinterSection, MaskName(device), kDefaultStatusMask));
  }
  assignment_.clear();
  for (const LogicalPrinter& printer : logical_) {
    assignment_.push_back(AssignedDevice(printer, devices_, profile));
  }
  startAssignment_ = assignment_;
  current_ = logical_.empty() ? -1 : 0;
  for (std::size_t i = 0; !preselected.empty() && i < logical_.size(); ++i) {
    if (logical_[i].name == preselected) {
      current_ = static_cast<int>(i);
      break;
    }
  }
}

std::vector<std::string> PrinterAssignment::LogicalLines() const {
  std::vector<std::string> lines;
  for (const LogicalPrinter& printer : logical_) lines.push_back(LogicalPrinterLine(printer));
  return lines;
}

std::vector<std::string> PrinterAssignment::DeviceLines() const {
  std::vector<std::string> lines;
  for (const PrinterDevice& device : devices_) lines.push_back(device.name + " an " + device.place);
  return lines;
}

int PrinterAssignment::CurrentDevice() const {
  return current_ < 0 ? -1 : assignment_[static_cast<std::size_t>(current_)];
}

int PrinterAssignment::CurrentMask() const {
  const int device = CurrentDevice();
  return device < 0 ? 0 : masks_[static_cast<std::size_t>(device)];
}

void PrinterAssignment::SelectLogical(int logical) {
  if (logical >= 0 && logical < static_cast<int>(logical_.size())) current_ = logical;
}

void PrinterAssignment::SelectDevice(int device) {
  if (current_ < 0 || device < 0 || device >= static_cast<int>(devices_.size())) return;
  assignment_[static_cast<std::size_t>(current_)] = device;
}

void PrinterAssignment::SetCurrentMask(int mask) {
  const int device = CurrentDevice();
  if (device >= 0) masks_[static_cast<std::size_t>(device)] = mask;
}

bool PrinterAssignment::Store(const platform::Profile& profile) const {
  bool stored = true;
  for (std::size_t i = 0; i < logical_.size(); ++i) {
    if (assignment_[i] == startAssignment_[i]) continue;
    if (startAssignment_[i] >= 0) stored &= profile.WriteString(kPrinterSection, logical_[i].name, "");
    if (assignment_[i] >= 0) {
      stored &= profile.WriteString(kPrinterSection, logical_[i].name,
                                    devices_[static_cast<std::size_t>(assignment_[i])].name);
    }
  }
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    stored &= profile.WriteInt(kPrinterSection, MaskName(devices_[i]), masks_[i]);
  }
  return stored;
}
