// The application-level commands and their enabling.
#include "Qvt/jobs/app_commands.h"

#include <QLineEdit>
#include <QPointer>
#include <ctime>

#include "Qvt/dialogs/calc_dialog.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/jobs/focus_edit.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/jobs/job_paths.h"
#include "Qvt/jobs/macro_dialogs.h"
#include "Qvt/qvt_app.h"
#include "Qvtappl/program/program_globals.h"

namespace {

// Ten slots, 32788 to 32797; the next number, 32798, is already the first store command.
bool IsShortcutPaste(int command) {
  return command >= kCmdFirstPasteShortcut && command < kCmdFirstPasteShortcut + 10;
}
bool IsShortcutStore(int command) {
  return command >= kCmdFirstStoreShortcut && command < kCmdFirstStoreShortcut + 10;
}

// Five characters and the closing null, as in "09:05", fit the eight bytes.
CString CurrentTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[8];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

}  // namespace

MacroPlayer::~MacroPlayer() = default;

// Only references are kept, so all three objects must outlive this one.
ApplicationCommands::ApplicationCommands(CQVTApp& app, JobDispatcher& jobs, MacroPlayer& player)
    : app_(app), jobs_(jobs), player_(player) {}

bool ApplicationCommands::IsEnabled(int command) const {
  QVTAppWindow* window = FindFocusAppWindow();
  switch (command) {
    case kCmdWorkingDate:
    case kCmdTime:
      return FindFocusEdit() != nullptr;
    case kCmdEditCopy:
      // A focused application window decides alone: if its selection can't be copied, the command
      // is disabled and no line edit is asked. The line edit counts only when there is no such
      // window; cut and paste follow the same order.
      return window != nullptr ? window->Selection().CanCopy() : FindFocusEdit() != nullptr;
    case kCmdEditCut:
      return window != nullptr ? window->Selection().CanCut() : FindFocusEdit() != nullptr;
    case kCmdEditPaste:
      return window != nullptr ? window->Selection().CanPaste() : FindFocusEdit() != nullptr;
    case kCmdEditUndo:
      // Undo and print preview have no line edit to fall back on.
      return window != nullptr && window->Selection().CanUndo();
    case kCmdPrintPreview:
      return window != nullptr && window->CanPrint();
    case kCmdMacros:
      // The opposite of the test for kCmdCancelMacro, so a paused macro still blocks the macro
      // manager until it is cancelled.
      return !player_.IsRunning() && !player_.IsPaused();
    case kCmdCancelMacro:
      return player_.IsRunning() || player_.IsPaused();
    default:
      return true;
  }
}

bool ApplicationCommands::OnCommand(int command) {
  // Shortcuts are handled before the enabling test; the slot is the distance from the first
  // command, so 32790 pastes slot 2.
  if (IsShortcutPaste(command)) {
    app_.OnPasteShortcut(command - kCmdFirstPasteShortcut);
    return true;
  }
  if (IsShortcutStore(command)) {
    app_.OnStoreShortcut(command - kCmdFirstStoreShortcut);
    return true;
  }
  // This refuses undo and print preview without a focused application window, which is why their
  // cases below use window without a null test.
  if (!IsEnabled(command)) return false;
  QVTAppWindow* window = FindFocusAppWindow();
  switch (command) {
    case kCmdWorkingDate:
      TypeIntoFocusEdit(ExportedTextOf(da));
      return true;
    case kCmdTime:
      TypeIntoFocusEdit(CurrentTime());
      return true;
    case kCmdCalculator:
      Calculator();
      return true;
    case kCmdEditCopy:
      if (window != nullptr) window->Selection().Copy();
      else CopyFromFocusEdit(false);
      return true;
    case kCmdEditCut:
      if (window != nullptr) window->Selection().Cut();
      else CopyFromFocusEdit(true);
      return true;
    case kCmdEditPaste:
      if (window != nullptr) window->Selection().Paste();
      else PasteIntoFocusEdit();
      return true;
    case kCmdEditUndo:
      window->Selection().Undo();
      return true;
    case kCmdPrintPreview:
      window->Print();
      return true;
    case kCmdMacros:
      Macros();
      return true;
    case kCmdCancelMacro:
      player_.Cancel();
      return true;
    default:
      // IsEnabled lets unknown commands through, so the job dispatch has the last word on whether
      // the command was handled.
      return jobs_.OnCommand(command);
  }
}

void ApplicationCommands::Calculator() {
  // The edit that has the focus now gets the result: the focus comes back to it only
  // when its window is active again, after the dialog has gone.
  const QPointer<QLineEdit> target = FindFocusEdit();
  CCalcDlg dialog;
  // The dialog runs its own event loop, in which the edit may be destroyed; QPointer then turns
  // null and the result is dropped. The same happens when no edit had the focus at the start,
  // though the calculator still opens.
  if (dialog.exec() != QDialog::Accepted || target.isNull()) return;
  CString result = dialog.Result();
  if (result == kCalcErrorText) return;  // no number to type
  // "   12.5" becomes "12.5"; a text of blanks alone finds no other character and is erased whole.
  result.erase(0, result.find_first_not_of(' '));  // the dialog's field width
  TypeIntoEdit(*target, TrimCalculatorResult(result));
}

void ApplicationCommands::Macros() {
  CMakroDlg dialog;
  // An accepted dialog may still ask for no start: a flag of 0 plays nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.StartFlag() == 0) return;
  jobs_.PlayMacro(dialog.ResultPath(), dialog.SingleStep());
}
