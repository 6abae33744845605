// The record maintenance's printing: a document application's documents are attached to
// it by the documents library (OperationsOf); without them printing a document beeps.
#include "Qvt/app/document_operations.h"
#include "Qvt/app/maintenance/documents/maintenance_documents.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"

namespace {

constexpr const char* kTextSpoolQuestion = "Beleg spoolen ?";

}  // namespace

void MaintenanceDocuments::PrintRecord(int command) {
  const bool preview = command == verwcmd::kPrintPreview;
  RunningAppShell* shell = GetRunningAppShell();
  // Without a job the print takes the job of sub-job 33 itself and outputs the record as
  // a screen page; handing that job over would print it as a job of its own, which
  // outputs none of the form's record groups.
  auto printForm = [&] {
    if (shell != nullptr) shell->PrintRecordForm(verw_, nullptr, preview);
  };
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(verw_);
  if (verw_.AppKind() == verwkind::kDocuments) {
    if (record_.status != 2 || documents == nullptr) {
      verw_.Refuse();
      return;
    }
    documents->LoadDocumentLines();
    if (documents->PrepareDocumentNumber() == kVerwResultDone) {
      const bool spool =
          !preview && QVTMessageBox(kTextSpoolQuestion, kMbYesNo | kMbIconInformation, verw_.BaseWindow()) == kIdYes;
      QVTMask* positions = verw_.Files().MaskAt(2);
      documents->PrintBeleg(1, positions != nullptr && positions->Lines().IsValid() ? positions->Lines().Count() : 0, true, spool, preview);
      verw_.RestartEntry(verw_.AppKind(), verw_.State().Function());
      verw_.Refuse();
    }
    // Every way out gives the counter free again.
    verw_.Parameters().bn_unlock();
    return;
  }
  if (verw_.AppKind() == verwkind::kOther && record_.status != 0 && command != verwcmd::kFunctions && documents != nullptr) {
    QVTMask* positions = verw_.Files().MaskAt(2);
    if (documents->PrintBeleg(1, positions != nullptr && positions->Lines().IsValid() ? positions->Lines().Count() : 0, true, false, preview) != 0)
      printForm();
    verw_.Refuse();
    return;
  }
  printForm();
  verw_.Refuse();
}

void MaintenanceDocuments::PrintWithDefaultForm(bool preview) {
  if (RunningAppShell* shell = GetRunningAppShell()) shell->PrintRecordForm(verw_, nullptr, preview);
}
