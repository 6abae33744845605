// The error dialog "Problem" (607) with its details (609). Constructing an ErrorDlg shows
// the dialog and returns when the user has closed it, from any thread: the dialog runs on
// the GUI thread as a modal task of the main window (GuiTaskRunner::RunModal) while the
// constructing thread waits. Without a main window the text goes to a plain message box
// (QVTMessageBox, stop icon). Qt-free header.
#pragma once

#include <cstdint>
#include <string>

#include "Qvtappl/program/gui_task.h"
#include "Qvtappl/ui/export.h"
#include "Qvtcom/store/qvterror.h"

// The calling thread's last system error at construction: its number and its text in the
// user's language (at most 255 characters; empty when the system has none for the number).
class QVTAPPL_UI_API SysErrorMessage {
 public:
  SysErrorMessage();
  std::int32_t ErrorNumber() const { return error_number_; }
  const std::string& ErrorText() const { return error_text_; }

 private:
  std::int32_t error_number_;
  std::string error_text_;
};

class QVTAPPL_UI_API ErrorDlg : public SysErrorMessage, public GuiModalTask {
 public:
  // Shows the text. Errors of the display fall back to the message box.
  explicit ErrorDlg(const char* text);
  // Shows the text directly followed by the error's text. An error of the display
  // reaches the caller.
  ErrorDlg(const char* text, const QVTError& error);
  // Shows the error's text. Errors of the display fall back to the message box.
  explicit ErrorDlg(const QVTError& error);

  // On the GUI thread: runs dialog 607 modally and answers its result.
  int RunOnGuiThread() override;

  const std::string& Text() const { return text_; }

 private:
  void Show(bool errors_reach_caller);

  std::string text_;  // 1252
};
