// The record maintenance's printing: a document application's documents are attached to
// it by the documents library (OperationsOf); without them printing a document beeps.
#include "Qvt/app/document_operations.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"

namespace {

constexpr const char* kTextSpoolQuestion = "Beleg spoolen ?";

}  // namespace

void QVTVerw::PrintRecord(int command) {
  const bool preview = command == verwcmd::kPrintPreview;
  RunningAppShell* shell = GetRunningAppShell();
  // Without a job the print takes the job of sub-job 33 itself and outputs the record as
  // a screen page; handing that job over would print it as a job of its own, which
  // outputs none of the form's record groups.
  auto printForm = [&] {
    if (shell != nullptr) shell->PrintRecordForm(*this, nullptr, preview);
  };
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  if (AppKind() == verwkind::kDocuments) {
    if (recordState_ != 2 || documents == nullptr) {
      Refuse();
      return;
    }
    documents->LoadDocumentLines();
    if (documents->PrepareDocumentNumber() == kVerwResultDone) {
      const bool spool =
          !preview && QVTMessageBox(kTextSpoolQuestion, kMbYesNo | kMbIconInformation, BaseWindow()) == kIdYes;
      QVTMask* positions = MaskAt(2);
      documents->PrintBeleg(1, positions != nullptr && positions->BBHIsValid() ? positions->BBHGetCount() : 0, true, spool, preview);
      RestartEntry(AppKind(), FunctionNumber());
      Refuse();
    }
    // Every way out gives the counter free again.
    bn_unlock();
    return;
  }
  if (AppKind() == verwkind::kOther && recordState_ != 0 && command != verwcmd::kFunctions && documents != nullptr) {
    QVTMask* positions = MaskAt(2);
    if (documents->PrintBeleg(1, positions != nullptr && positions->BBHIsValid() ? positions->BBHGetCount() : 0, true, false, preview) != 0)
      printForm();
    Refuse();
    return;
  }
  printForm();
  Refuse();
}

void QVTVerw::PrintWithDefaultForm(bool preview) {
  if (RunningAppShell* shell = GetRunningAppShell()) shell->PrintRecordForm(*this, nullptr, preview);
}
