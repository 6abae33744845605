// The program's document windows over its dialogs and message window.
#include "Qvt/windows/document_dialogs/program_document_ui.h"

#include "Qvt/app/documents/qvt_app_document_host.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/dialogs/bn_loop_lock.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/ui/errmsg.h"
#include "platform/window/message_target.h"

namespace qvtdocs {

bool ProgramDocumentUi::WaitForCounter(DocumentHost& host) {
  auto* application = dynamic_cast<QVTAppDocumentHost*>(&host);
  if (application == nullptr) return DocumentUi::WaitForCounter(host);
  const BNLoopLock wait(application->App());
  return wait.Success() != 0;
}

void ProgramDocumentUi::StatusText(const CString& text) {
  qvtwin::MessageTarget* main = MainWindowTarget();
  if (main == nullptr) return;
  // Kind -1: the status bar. The send returns when the text was taken.
  qvtwin::SendMessage(main->Id(), kMsgShowMessage, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(-1)),
                      reinterpret_cast<std::intptr_t>(text.c_str()));
}

void ProgramDocumentUi::WaitCursor(bool on) {
  if (CallMeBack* main = GetQVTMainWnd()) main->Call(on ? kCallWaitCursorOn : kCallWaitCursorOff, nullptr, nullptr);
}

void ProgramDocumentUi::ShowMessage(const CString& text) { errmsg(0, text.c_str()); }

void ProgramDocumentUi::ShowNumberedMessage(int n) { errmsg(n); }

}  // namespace qvtdocs
