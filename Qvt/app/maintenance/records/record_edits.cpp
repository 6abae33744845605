// The change of the record shown under its lock and the entry of a new one (mode 2), and
// deleting: a document goes on to the document operations, a plain record with line
// items has its lines read whole first, so that saving or deleting covers them all.
#include <cstdlib>

#include "Qvt/app/document_operations.h"
#include "Qvt/app/maintenance/records/record_entry.h"
#include "Qvt/app/maintenance/records/record_entry_internal.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"

using namespace recordentry;

namespace {

constexpr int kMessageLinesFull = 26;
constexpr const char* kTextDeleteRecord = "Satz l\xF6schen ?";

}  // namespace

bool RecordEntry::AutoKeyApplies() {
  const DField* counter = verw_.Parameters().FileParameter("dpbelegnr");
  DField* first = verw_.KeyFieldOf(1);
  return record_.status == 1 && counter != nullptr && counter->GetData() != nullptr &&
         std::atol(counter->GetData()) > 0 && first != nullptr && first->GetTy() == 0 && first->GetData() != nullptr &&
         std::atol(first->GetData()) == 0;
}

void RecordEntry::LoadPresetsAndAutoKey() {
  presets_.Load();
  if (verw_.AppKind() != verwkind::kDocuments && AutoKeyApplies())
    verw_.KeyFieldOf(1)->DBFieldBase::Copy(kTextAutomatic);
}

void RecordEntry::StartEdit(int command) {
  QVTMask* main = verw_.MaskAt(1);
  if (record_.status == 0 || record_.status == 1) LoadPresetsAndAutoKey();
  if (verw_.AppKind() == verwkind::kDocuments && main != nullptr &&
      (record_.status != 0 || verw_.Documents().NoReferenceFlag())) {
    if (!verw_.Documents().ArticleMaskPresent()) return;
    if (record_.status == 2) {
      if (!verw_.Documents().StartDocumentChange(command)) {
        verw_.Refuse();
        if (record_.lockState == -1) verw_.RestartEntry(verw_.AppKind(), verw_.FunctionNumber());
      }
      return;
    }
    if (record_.status == 0) {  // a new document without a reference record
      verw_.Recalc(main, nullptr);
      verw_.SetCopy(*main, 1, kCopyOnRead);
    }
    if (record_.status != 3) record_.docFunction = verw_.FunctionNumber();  // a marked document keeps its own
    verw_.Pages().EnableControls(false, nullptr);
    if (qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(verw_)) documents->LoadDocumentLines();
    verw_.Documents().StartDocumentEdit(command, false);
    return;
  }
  bool refused = main == nullptr || record_.status == 0;
  if (!refused && (record_.status == 2 || record_.status == 3)) {
    record_.lockState = main->LoopLock(1);
    verw_.SetChanged(false);
    refused = record_.lockState != 0;
  }
  if (refused) {
    verw_.Refuse();
    if (record_.lockState == -1) verw_.RestartEntry(verw_.AppKind(), verw_.FunctionNumber());
    return;
  }
  verw_.Pages().EnableControls(false, nullptr);
  StartDataEntry();
}

void RecordEntry::StartDataEntry() {
  if (MaintenanceWindow* window = verw_.Window()) window->EnableTabs(false);
  LoadRecordLines();
  EnterEditMode(nullptr, 1);
}

void RecordEntry::LoadRecordLines() {
  if (QVTMask* main = verw_.MaskAt(1)) verw_.SetCopy(*main, 1, kCopyOnRead);
  QVTMask* positions = record_.hasPositions != 0 ? verw_.MaskAt(2) : nullptr;
  if (record_.status == 2 && positions != nullptr && positions->Lines().IsValid()) {
    if (positions->Lines().Count() == 0) {
      const int last = verw_.ReadX(0, 0);
      positions->Lines().SetCount(last < 0 ? 0 : last);
      if (last < 0) verw_.ShowNumbered(kMessageLinesFull);
    }
    if (record_.fullAccess != 0 && positions->Lines().Count() > 0 &&
        (ParameterNumber(verw_, "panabere") & kLinesHookFlag) != 0) {
      positions->Lines().Read(1);
      verw_.RunHook(kHookBeforeLinesSaved);
    }
  }
  verw_.SetChanged(false);
}

void RecordEntry::EnterEditMode(DBFieldBase* field, int page) {
  MaintenanceWindow* window = verw_.Window();
  if (verw_.GetAppMode() != verwmode::kDataEntry) {
    verw_.Pages().EnableControls(false, nullptr);
    if (window != nullptr) window->SetStatusText(record_.status == 2 ? kTextStatusChange : kTextStatusEntry);
    verw_.SetAppMode(verwmode::kDataEntry);
  }
  verw_.FillEntryKeys(record_.status == 2 ? verw_.MainRights().mayChange : verw_.MainRights().mayEnter);
  if (window != nullptr) window->ShowPageKeys(page, verw_.Keys().Commands());
  if (verw_.Pages().Current() != page) verw_.Pages().Show(page);
  record_.pageIndex = page;
  if (field == nullptr || verw_.Pages().FocusField(field) == nullptr) verw_.Pages().FirstEditField(page);
}

int RecordEntry::OnEditCommand(int command) {
  if (verw_.Fields().OnCommand(command) != 0) {
    verw_.Pages().UpdateControls(false);
    return 1;
  }
  switch (command) {
    case verwcmd::kEscape:
      if (verw_.Closing().AskDiscard(false) == 6) verw_.RestartEntry(verw_.AppKind(), verw_.FunctionNumber());
      return 1;
    case verwcmd::kStore:
      // The maintenance's save: the screen report's maintenance saves its own way.
      if (verw_.SaveRecord() != 0) verw_.StartKeyEntry();
      return 1;
    case verwcmd::kPrint:
    case verwcmd::kFunctions:
    case verwcmd::kPrintPreview:
      verw_.Documents().PrintRecord(command);
      if (verw_.GetAppMode() == verwmode::kDataEntry) EnterEditMode(nullptr, 1);
      return 1;
    default:
      verw_.Refuse();
      return 1;
  }
}

// ---- deleting ----

void RecordEntry::DeleteRecord() {
  QVTMask* main = verw_.MaskAt(1);
  const bool documents = verw_.AppKind() == verwkind::kDocuments;
  if (main == nullptr || record_.status != 2 || record_.lockState != 0 ||
      (documents && (!verw_.Documents().DocumentLockedForFunction() || record_.keyMask != main))) {
    verw_.Refuse();
    return;
  }
  record_.lockState = main->LoopLock(1);
  if (record_.lockState != 0 || record_.fullAccess == 0) {
    verw_.Refuse();
    return;
  }
  if (documents) {
    if (qvtdocs::DocumentOperations* operations = qvtdocs::OperationsOf(verw_)) operations->LoadDocumentLines();
  } else {
    LoadRecordLines();
  }
  const int hook = verw_.RunHook(kHookBeforeDelete);
  const bool confirmed =
      hook == -1 ? QVTMessageBox(kTextDeleteRecord, kMbYesNo | kMbIconInformation, verw_.BaseWindow()) == kIdYes
                 : hook != 0;
  if (!confirmed) {
    main->UnLockCurrent();
    return;
  }
  if (documents) {
    if (verw_.Documents().DeleteDocument() != 0) {
      main->UnLockCurrent();
      return;
    }
  } else if (record_.hasPositions != 0) {
    verw_.DeleteX(nullptr, 2);
  } else {
    main->Delete();
  }
  verw_.RestartEntry(verw_.AppKind(), verw_.FunctionNumber());
}
