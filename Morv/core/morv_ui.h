// What the designer's core asks of the designer's windows: a question, an error text, the
// compiler's error list and the main window's title. The designer program installs its
// dialogs; tests and the command-line generator install their own.
#pragma once

#include <string>

#include "Qvtappl/tools/tools_string.h"

class MorvUserInterface {
 public:
  virtual ~MorvUserInterface() = default;
  // A Yes/No question with the warning icon; true for Yes.
  virtual bool AskYesNo(const CString& text) = 0;
  // An error text with the error icon.
  virtual void ShowError(const CString& text) = 0;
  // The list of the compiler's messages in the error file at errorFile, shown modally.
  virtual void ShowErrorList(const std::string& errorFile) = 0;
  // The main window's caption.
  virtual void SetWindowTitle(const CString& title) = 0;
};
