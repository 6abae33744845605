// ProgramDocumentUi: the document windows of the runtime program, which it installs with
// SetDocumentUi: the counter wait is the dialog "Funktion momentan belegt - Bitte warten"
// (BNLoopLock, modal on the GUI thread while the worker waits), messages go to the main
// frame's message window (errmsg) and progress texts to its status bar, the wait cursor
// is the main window's (counted), questions and warnings are message boxes. Kept apart
// from the Qt-free documents library.
#pragma once

#include "Qvt/windows/document_dialogs/export.h"
#include "Qvt/app/documents/document_ui.h"

namespace qvtdocs {

class QVTDOCS_DIALOGS_API ProgramDocumentUi final : public DocumentUi {
 public:
  // A host that is no application's (QVTAppDocumentHost) has nobody to wait with: the
  // counter is tried once.
  bool WaitForCounter(DocumentHost& host) override;
  void StatusText(const CString& text) override;
  void WaitCursor(bool on) override;
  void ShowMessage(const CString& text) override;
  void ShowNumberedMessage(int n) override;
};

}  // namespace qvtdocs
