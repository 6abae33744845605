// DocumentUi: the windows the document operations open on the GUI thread: the wait for
// the document-number counter ("Funktion momentan belegt - Bitte warten"), progress texts
// of the status window, questions, messages and the warning beep. The program installs
// one over its dialogs; tests record. The default tries the counter once (without a main
// window nobody can wait) and shows texts through QVTMessageBox.
#pragma once

#include "Qvt/app/documents/export.h"
#include "Qvtappl/tools/tools_string.h"

namespace qvtdocs {

class DocumentHost;

class QVTDOCS_API DocumentUi {
 public:
  virtual ~DocumentUi();
  // Waits modally until host.TryLockCounter() succeeds (true) or the user gives up
  // (false). Called only after a first try was refused.
  virtual bool WaitForCounter(DocumentHost& host);
  virtual void StatusText(const CString& text);
  // The main window's wait cursor while a document loads or stores; counted, so the
  // calls nest. Nothing here.
  virtual void WaitCursor(bool on);
  // A yes/no question with the information icon: kIdYes, kIdNo or another button id.
  virtual int AskYesNo(const CString& text);
  // A message with the exclamation icon.
  virtual void ShowWarning(const CString& text);
  // A message in the main frame's message window.
  virtual void ShowMessage(const CString& text);
  virtual void Beep();
  // Message n of the message file in the main frame's message window (26: the document
  // has more lines than the line buffer holds). Nothing here: the window program has the
  // message file.
  virtual void ShowNumberedMessage(int n);
};

}  // namespace qvtdocs
