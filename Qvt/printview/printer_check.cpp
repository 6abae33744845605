/*
 * Decides whether a printer is fit to print on, from the status bits the print system reports.
 * CurrentSpoolPrinterCheck() hands out the installed check or, without one, a shared default that
 * takes the printer's mask from the profile. That default masks the status and shows a dialog
 * until no selected bit is left or the user gives up.
 */
#include "Qvt/printview/printer_check.h"

#include <cstdint>

#include "Qvt/dialogs/logical_printers.h"
#include "Qvt/dialogs/printer_backend.h"
#include "Qvt/dialogs/printer_dialogs.h"
#include "Qvt/frames/client_wnd.h"
#include "Qvt/qvt_app.h"
#include "platform/base/hook_registry.h"

namespace {

struct SpoolPrinterCheckHook {
  using Value = SpoolPrinterCheck*;
  static constexpr char kName[] = "qvt.spool_printer_check";
};

// A printer the print system does not list also gives 0, so an unknown name counts as having no
// problem.
std::uint32_t StatusOf(const std::string& printer) {
  for (const PrinterDevice& device : SystemPrinters().Printers())
    if (device.name == printer) return device.status;
  return 0;
}

// "Druckerstatus" that looks at the printer again every second.
class RecheckingState final : public CCheckPrinterState {
 public:
  RecheckingState(const std::string& printer, std::uint32_t mask)
      : CCheckPrinterState(printer, StatusOf(printer) & mask), printer_(printer), mask_(mask) {}

 protected:
  // With mask 6 and status 5, 5 & 6 leaves 4 and the dialog stays; at status 1 nothing is left and
  // accept() ends exec().
  void Recheck() override {
    const std::uint32_t status = StatusOf(printer_) & mask_;
    if (status == 0) accept();
    else SetStatus(status);
  }

 private:
  std::string printer_;
  std::uint32_t mask_;
};

}  // namespace

SpoolPrinterCheck::~SpoolPrinterCheck() = default;

StatusPrinterCheck::StatusPrinterCheck(std::function<int(const std::string&)> checkMask)
    : checkMask_(std::move(checkMask)) {}

bool StatusPrinterCheck::CheckPrinter(const std::string& printer) {
  const auto mask = static_cast<std::uint32_t>(checkMask_ ? checkMask_(printer) : 0);
  if (mask == 0) return true;
  // The status is read afresh after an accepted dialog, as a problem may have come back meanwhile.
  while ((StatusOf(printer) & mask) != 0) {
    RecheckingState dialog(printer, mask);
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  return true;
}

void SetSpoolPrinterCheck(SpoolPrinterCheck* check) { platform::ProgramHooks().Install<SpoolPrinterCheckHook>(check); }
SpoolPrinterCheck* CurrentSpoolPrinterCheck() {
  if (SpoolPrinterCheck* check = platform::ProgramHooks().Get<SpoolPrinterCheckHook>()) return check;
  // The program's own profile names each printer's check mask.
  static StatusPrinterCheck profileCheck([](const std::string& printer) {
    const CQVTApp* app = WindowListOwner();
    return app != nullptr ? app->Profile().GetInt(kPrinterSection, printer + kStatusMaskSuffix, 0) : 0;
  });
  return &profileCheck;
}
