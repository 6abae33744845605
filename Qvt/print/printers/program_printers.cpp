/*
 * Connects the form printing code to the program's profile, dialogs and CUPS.
 * ProgramPrinterServices fills the service functions with lambdas that carry a copy of the profile
 * and references to the two user interfaces, which must therefore outlive the services.
 * ProgramLabelPort gives label printing a CUPS port with the same status check.
 */
#include "Qvt/print/printers/program_printers.h"

#include <stdexcept>

#include "Qvt/dialogs/logical_printers.h"
#include "Qvt/dialogs/printer_dialogs.h"
#include "Qvt/print/printers/cups_queue_settings.h"
#include "platform/window/gui_thread.h"

namespace qvtprint {

namespace {

constexpr const char* kAcknowledgedSuffix = "DC";

// Passes the printing calls on to the CUPS port and adds the status check, which needs the profile
// and the user interface.
class CheckedLabelPort final : public LabelPrinterPort {
 public:
  CheckedLabelPort(const platform::Profile& profile, PrinterStateUi& ui) : profile_(profile), ui_(ui) {}
  bool Open(const std::string& device) override { return cups_.Open(device); }
  bool StartDocument(const std::string& title) override { return cups_.StartDocument(title); }
  bool Write(const char* data, std::size_t size) override { return cups_.Write(data, size); }
  void EndDocument() override { cups_.EndDocument(); }
  std::string LastError() const override { return cups_.LastError(); }
  // The bits are looked up in the profile at each call, not kept from construction.
  void CheckState(const std::string& device) override {
    CheckPrinterState(device, PrinterCheckBits(profile_, device), ui_);
  }

 private:
  CupsLabelPort cups_;
  platform::Profile profile_;
  // Not owned; it must live as long as the port.
  PrinterStateUi& ui_;
};

}  // namespace

// The dialog has to run on the GUI thread, and its answer comes back as an integer, 1 for a ticked
// box.
bool ShowUnsupportedSettings(const std::string& device, std::uint32_t missing) {
  try {
    return qvtwin::RunOnGuiThread([&]() -> std::intptr_t {
             CPrinterCapsError notice(device, missing);
             notice.exec();
             return notice.DontShowAgain() ? 1 : 0;
           }) != 0;
  } catch (const std::runtime_error&) {
    // As false means not ticked, CheckPrinterCaps stores nothing and the notice can appear on a
    // later call.
    return false;  // no windows: nothing to tell
  }
}

PrinterServices ProgramPrinterServices(const platform::Profile& profile, PrinterStateUi& stateUi,
                                       LogicalPrinterUi& logicalUi) {
  PrinterServices services;
  services.queueSettings = [](const std::string& device) { return CupsQueueSettings(device); };
  services.resolveLogical = [profile, &logicalUi](const std::string& name) {
    return ResolveLogicalPrinterAsking(name, profile, logicalUi);
  };
  services.checkBits = [profile](const std::string& device) { return PrinterCheckBits(profile, device); };
  services.checkState = [&stateUi](const std::string& device, int bits) { CheckPrinterState(device, bits, stateUi); };
  services.acknowledgedFields = [profile](const std::string& device) {
    // The key is the device name plus the suffix, so "Laser" is read from "LaserDC". A missing
    // entry gives 0, nothing acknowledged.
    return static_cast<std::uint32_t>(profile.GetInt(kPrinterSection, device + kAcknowledgedSuffix, 0));
  };
  // The bits go through a signed integer here and are cast back to unsigned when read.
  services.storeAcknowledged = [profile](const std::string& device, std::uint32_t fields) {
    (void)profile.WriteInt(kPrinterSection, device + kAcknowledgedSuffix, static_cast<std::int32_t>(fields));
  };
  services.reportUnsupported = ShowUnsupportedSettings;
  return services;
}

}  // namespace qvtprint

namespace qvtprint {

// The caller owns the port and must keep stateUi alive for as long as it is used; the profile is
// copied.
std::unique_ptr<LabelPrinterPort> ProgramLabelPort(const platform::Profile& profile, PrinterStateUi& stateUi) {
  return std::make_unique<CheckedLabelPort>(profile, stateUi);
}

}  // namespace qvtprint
