// The program's document windows over its dialogs and message window.
#include "Qvt/app/documents/dialogs/program_document_ui.h"

#include "Qvt/app/documents/qvt_app_document_host.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/dialogs/bn_loop_lock.h"
#include "Qvtappl/ui/errmsg.h"

namespace qvtdocs {

// The loop lock needs the QVTApp behind the host, which only a QVTAppDocumentHost can give;
// another host gets the base class's wait. False makes LockDocumentNumber answer
// shellcmd::kEscape.
bool ProgramDocumentUi::WaitForCounter(DocumentHost& host) {
  auto* application = dynamic_cast<QVTAppDocumentHost*>(&host);
  if (application == nullptr) return DocumentUi::WaitForCounter(host);
  const BNLoopLock wait(application->App());
  return wait.Success() != 0;
}

void ProgramDocumentUi::ShowMessage(const CString& text) { errmsg(0, text.c_str()); }

void ProgramDocumentUi::ShowNumberedMessage(int n) { errmsg(n); }

}  // namespace qvtdocs
