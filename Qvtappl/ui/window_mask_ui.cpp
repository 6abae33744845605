// The window program's services of masks (see the header).
#include "Qvtappl/ui/window_mask_ui.h"

#include "Qvtappl/ui/errmsg.h"
#include "Qvtappl/ui/error_dialog.h"
#include "Qvtappl/ui/lock_wait.h"

namespace {
// Message of the message file: a record that a mask waited for is gone.
constexpr int kMessageRecordVanished = 7;
}  // namespace

WindowMaskUi::WindowMaskUi() : previous_(SetMaskUi(this)) {}

WindowMaskUi::~WindowMaskUi() { SetMaskUi(previous_); }

std::unique_ptr<GuiModalTask> WindowMaskUi::CreateLockDialog(qvtwin::MessageTarget* parent, const std::string& message,
                                                             int abortAllowed, QVTFile* table) {
  auto dialog = std::make_unique<CLoopLock>(parent);
  dialog->SetLockInfo(message, abortAllowed, table);
  return dialog;
}

void WindowMaskUi::RecordVanished(std::int64_t position, const std::string& title) {
  const auto low = static_cast<int>(position & 0xFFFFFFFF);
  const auto high = static_cast<int>(position >> 32);
  errmsg(kMessageRecordVanished, low, high, title.c_str());
}

void WindowMaskUi::ShowError(const QVTError& error) { ErrorDlg dialog(error); }
