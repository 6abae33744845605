// The program's document windows over its dialogs and message window.
#include "Qvt/windows/document_dialogs/program_document_ui.h"

#include "Qvt/app/documents/qvt_app_document_host.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/dialogs/bn_loop_lock.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvtappl/program/main_wait_cursor.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/ui/errmsg.h"

namespace qvtdocs {

// The constructor of BNLoopLock does the waiting, so the outcome is settled by the time Success()
// is read. A host of another kind takes the base class's way.
bool ProgramDocumentUi::WaitForCounter(DocumentHost& host) {
  auto* application = dynamic_cast<QVTAppDocumentHost*>(&host);
  if (application == nullptr) return DocumentUi::WaitForCounter(host);
  const BNLoopLock wait(application->App());
  return wait.Success() != 0;
}

void ProgramDocumentUi::StatusText(const CString& text) {
  // Kind -1: the status bar.
  if (CallBackFrame* main = MainCallBackFrame()) main->ShowMessageNow(-1, text);
}

void ProgramDocumentUi::WaitCursor(bool on) {
  WaitCursorWindow* main = MainWaitCursorWindow();
  // Without a main window the call does nothing, for on and off alike, so the pairs stay balanced.
  if (main == nullptr) return;
  if (on) {
    main->BeginWaitCursor();
  } else {
    main->EndWaitCursor();
  }
}

// Free text goes out under number 0; a numbered message passes its number alone.
void ProgramDocumentUi::ShowMessage(const CString& text) { errmsg(0, text.c_str()); }

void ProgramDocumentUi::ShowNumberedMessage(int n) { errmsg(n); }

}  // namespace qvtdocs
