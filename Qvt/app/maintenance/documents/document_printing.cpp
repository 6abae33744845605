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

// Branches on the application kind: a documents application prints only through the document
// operations, kind kOther tries them first, and the rest goes straight to the record form.
void MaintenanceDocuments::PrintRecord(int command) {
  const bool preview = command == shellcmd::kPrintPreview;
  auto printForm = [&] { context_.PrintRecordForm(preview); };
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  if (context_.AppKind() == verwkind::kDocuments) {
    // Leaving here needs no bn_unlock, because no number has been prepared yet.
    if (record_.status != 2 || documents == nullptr) {
      context_.Refuse();
      return;
    }
    documents->LoadDocumentLines();
    if (documents->PrepareDocumentNumber() == shellcmd::kOk) {
      // A preview skips the question and never spools; otherwise any answer but Yes prints without
      // spooling.
      const bool spool =
          !preview && QVTMessageBox(kTextSpoolQuestion, kMbYesNo | kMbIconInformation, context_.MessageParent()) == kIdYes;
      QVTMask* positions = context_.MaskAt(2);
      // Three lines pass 1 and 3; without a valid line store the pair is 1 and 0.
      documents->PrintBeleg(1, positions != nullptr && positions->Lines().IsValid() ? positions->Lines().Count() : 0, true, spool, preview);
      context_.RestartFunction();
      context_.Refuse();
    }
    // Every way out gives the counter free again.
    parameters_.bn_unlock();
    return;
  }
  // With status 0, kFunctions or no document operations, control falls through to the record form
  // below.
  if (context_.AppKind() == verwkind::kOther && record_.status != 0 && command != shellcmd::kFunctions && documents != nullptr) {
    QVTMask* positions = context_.MaskAt(2);
    // A result other than 0 falls back to the record form.
    if (documents->PrintBeleg(1, positions != nullptr && positions->Lines().IsValid() ? positions->Lines().Count() : 0, true, false, preview) != 0)
      printForm();
    context_.Refuse();
    return;
  }
  printForm();
  context_.Refuse();
}

// Checks neither application kind nor record status, unlike PrintRecord.
void MaintenanceDocuments::PrintWithDefaultForm(bool preview) {
  context_.PrintRecordForm(preview);
}
