// The default document windows: one try for the counter, boxes for texts.
#include "Qvt/app/documents/document_ui.h"

#include "Qvt/app/app_seams.h"
#include "Qvt/app/documents/document_host.h"
#include "Qvtappl/program/message_box.h"

namespace qvtdocs {

// The interface destructors have their one definition here, not inline in the headers.
DocumentHost::~DocumentHost() = default;
DocumentForm::~DocumentForm() = default;
DocumentUi::~DocumentUi() = default;

// Makes a single try and returns at once: false means the counter is still held, and the caller
// has to give up.
bool DocumentUi::WaitForCounter(DocumentHost& host) { return host.TryLockCounter(); }

void DocumentUi::StatusText(const CString&) {}

void DocumentUi::WaitCursor(bool) {}

// Hands the pressed button's id back unchanged; BookRemainders compares it with 6 for yes.
int DocumentUi::AskYesNo(const CString& text) { return QVTMessageBox(text.c_str(), kMbYesNo | kMbIconInformation); }

void DocumentUi::ShowWarning(const CString& text) { QVTMessageBox(text.c_str(), kMbIconExclamation); }

void DocumentUi::ShowMessage(const CString& text) { QVTMessageBox(text.c_str(), kMbOk); }

void DocumentUi::Beep() {
  // Without a running shell the beep is dropped silently.
  if (RunningAppShell* shell = GetRunningAppShell()) shell->Beep();
}

void DocumentUi::ShowNumberedMessage(int) {}

}  // namespace qvtdocs
