#include "Qvt/dialogs/printer_checks.h"

#include <memory>
#include <stdexcept>

#include "Qvt/dialogs/logical_printers.h"
#include "Qvt/dialogs/page_control.h"
#include "Qvt/dialogs/printer_backend.h"
#include "Qvt/dialogs/printer_dialogs.h"
#include "Qvt/dialogs/settings_pages.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/window/gui_thread.h"

namespace {

constexpr std::uint32_t kJamAdds = kPrinterUserIntervention | kPrinterOutputBinFull | kPrinterPaperProblem;
// Toner empty, out of memory, door open, server unknown.
constexpr std::uint32_t kErrorAdds = 0xE40000;

// The status window re-asks the print system while it is shown.
class RecheckingStatusDialog final : public CCheckPrinterState {
 public:
  RecheckingStatusDialog(const std::string& printer, std::uint32_t problems,
                         const std::function<std::uint32_t()>& recheck)
      : CCheckPrinterState(printer, problems), recheck_(recheck) {}

 protected:
  void Recheck() override {
    const std::uint32_t problems = recheck_();
    if (problems == 0) accept();
    else SetStatus(problems);
  }

 private:
  const std::function<std::uint32_t()>& recheck_;
};

class StatusWindow final : public PrinterStateUi {
 public:
  bool WaitForPrinter(const std::string& printer, std::uint32_t problems,
                      const std::function<std::uint32_t()>& recheck) override {
    try {
      return qvtwin::RunOnGuiThread([&]() -> std::intptr_t {
               RecheckingStatusDialog dialog(printer, problems, recheck);
               return dialog.exec() == QDialog::Accepted ? 1 : 0;
             }) != 0;
    } catch (const std::runtime_error&) {
      return true;  // no windows to wait in: the print system holds the job itself
    }
  }
};

class NoDeviceDialogs final : public LogicalPrinterUi {
 public:
  void ShowNoDevice(const std::string& message) override {
    QVTMessageBox(message.c_str(), kMbOk | kMbIconExclamation);
  }
  bool AssignDevice(const std::string& logicalName) override {
    try {
      return qvtwin::RunOnGuiThread([&]() -> std::intptr_t {
               PageControl sheet(QStringLiteral("Einstellungen"));
               sheet.AddPage(std::make_unique<CComputerProps>(logicalName));
               sheet.ShowPage(0);
               return sheet.exec() == QDialog::Accepted ? 1 : 0;
             }) != 0;
    } catch (const std::runtime_error&) {
      return false;
    }
  }
};

// The name after the last "\" or "/".
std::string BaseName(const std::string& name) {
  const std::size_t at = name.find_last_of("\\/");
  return at == std::string::npos ? name : name.substr(at + 1);
}

}  // namespace

PrinterStateUi::~PrinterStateUi() = default;
LogicalPrinterUi::~LogicalPrinterUi() = default;

std::uint32_t PrinterCheckMask(int checkBits) {
  auto mask = static_cast<std::uint32_t>(checkBits);
  if (mask & kPrinterPaperJam) mask |= kJamAdds;
  if (mask & kPrinterError) mask |= kErrorAdds;
  return mask;
}

std::uint32_t CheckedPrinterStatus(std::uint32_t status, int checkBits) {
  return status & PrinterCheckMask(checkBits);
}

std::uint32_t PrinterProblems(const std::string& printer, int checkBits) {
  if (PrinterCheckMask(checkBits) == 0) return 0;
  for (const PrinterDevice& device : SystemPrinters().Printers()) {
    if (device.name == printer) return CheckedPrinterStatus(device.status, checkBits);
  }
  return 0;
}

int PrinterCheckBits(const platform::Profile& profile, const std::string& printer) {
  return profile.GetInt(kPrinterSection, printer + kStatusMaskSuffix, 0);
}

PrinterStateUi& PrinterStateWindow() {
  static StatusWindow window;
  return window;
}

void CheckPrinterState(const std::string& printer, int checkBits, PrinterStateUi& ui) {
  std::uint32_t problems = PrinterProblems(printer, checkBits);
  if (problems == 0) return;
  const std::function<std::uint32_t()> recheck = [&] {
    const std::uint32_t now = PrinterProblems(printer, checkBits);
    if (now != 0) problems = now;
    return now;
  };
  if (!ui.WaitForPrinter(printer, problems, recheck)) throw QVTError(PrinterStatusText(problems).c_str(), 0, 0);
}

LogicalPrinterUi& LogicalPrinterDialogs() {
  static NoDeviceDialogs dialogs;
  return dialogs;
}

std::string NoDeviceMessage(const std::string& logicalName) {
  return "Dem logischen Drucker " + logicalName + " ist kein Ger\xE4t zugewiesen.\r\nBitte weisen Sie ein Ger\xE4t zu";
}

std::string ResolveLogicalPrinterAsking(const std::string& logicalName, const platform::Profile& profile,
                                        LogicalPrinterUi& ui) {
  std::string device = profile.GetString(kPrinterSection, logicalName, "");
  if (device.empty()) {
    for (const LogicalPrinter& line : ReadLogicalPrinters().printers) {
      if (line.name != logicalName) continue;
      device = line.defaultDevice;
      const std::string base = BaseName(device);
      for (const PrinterDevice& installed : SystemPrinters().Printers()) {
        if (!base.empty() && BaseName(installed.name) == base) {
          device = installed.name;
          break;
        }
      }
      break;
    }
  }
  if (device.empty()) {
    ui.ShowNoDevice(NoDeviceMessage(logicalName));
    if (ui.AssignDevice(logicalName)) device = profile.GetString(kPrinterSection, logicalName, "");
  }
  return device;
}
