// ShellServices: what the application object needs of the window program, as a seam: the
// logon dialog, the main window's bars, the clipboard and the focused window's copy
// and paste, the "&Fenster" menu, the message pump, warnings and the default printer. The window program
// installs its own; tests install one that answers from a script. Without one, the logon
// is cancelled, the main window is not told, the clipboard holds nothing and no message
// can be pumped. Texts are 1252. Called on the GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Qvt/export.h"
#include "Qvt/window_list.h"
#include "Qvtappl/tools/tools_string.h"

// The logon dialog's fields: the client firm goes in, and with OK everything comes back,
// the user's texts as the dialog read them from the user's record.
struct LogonForm {
  CString mandant;
  CString userId;
  CString name;
  CString userNumber;
  CString levels;
  CString date;
};

class QVT_SHELL_API ShellServices {
 public:
  virtual ~ShellServices();

  // Runs the logon dialog modally (it checks the user and password itself); true with OK.
  virtual bool RunLogon(LogonForm& form) = 0;
  // Shows or hides the main window's status and tool bar as the user's settings now say.
  virtual void ApplyBars() = 0;
  // The clipboard's plain text; false when it holds none.
  virtual bool GetClipboardText(CString& text) = 0;
  // Empties the clipboard and puts the plain text on it.
  virtual void SetClipboardText(const CString& text) = 0;
  // Copies the selection of the focused application window, or else of the focused edit
  // control (the selection stays), to the clipboard.
  virtual void CopyFocusSelection() = 0;
  // Pastes the clipboard into the focused application window, or else the focused edit.
  virtual void PasteIntoFocus() = 0;

  // Replaces the "&Fenster" pop-up of the main menu with these items; a menu without
  // that item stays as it is.
  virtual void SetWindowMenu(const std::vector<WindowMenuItem>& items);
  // Serves the messages waiting now, then one idle pass; false when the program is
  // quitting. Without a message loop nothing can be served: false.
  virtual bool PumpWaitingMessages();
  // A message box with the exclamation icon.
  virtual void ShowWarning(const CString& text);
  // The print system's default printer; empty when there is none (or no print system).
  virtual CString DefaultPrinterName();
};
