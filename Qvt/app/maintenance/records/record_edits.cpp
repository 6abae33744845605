// The change of the record shown under its lock and the entry of a new one (mode 2), and
// deleting: a document goes on to the document operations, a plain record with line
// items has its lines read whole first, so that saving or deleting covers them all.
#include <cassert>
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

// Takes a record from key entry into data entry, runs the commands there, and deletes records.
// StartEdit routes by record status: documents go to the document operations, while a plain record
// is locked if it is stored, gets its lines loaded and ends in EnterEditMode. OnEditCommand then
// serves data entry until a successful store returns to key entry or Escape restarts the function.
// The lock state keeps the answer of LoopLock, where 0 means the lock is held and anything else
// stops the change or the delete.
constexpr int kMessageLinesFull = 26;
// The hex escape is the Latin-1 o umlaut. It ends at the s, which is no hex digit; a letter from a
// to f in that place would be read as part of it.
constexpr const char* kTextDeleteRecord = "Satz l\xF6schen ?";

}  // namespace

bool RecordEntry::AutoKeyApplies() {
  const DField* counter = parameters_.FileParameter("dpbelegnr");
  DField* first = context_.KeyFieldOf(1);
  // With the counter at 1000 and a key field of "0" the automatic key applies; a typed 25 is kept.
  // An empty field counts as 0 too, since atol finds no digits in it.
  return record_.status == 1 && counter != nullptr && counter->GetData() != nullptr &&
         std::atol(counter->GetData()) > 0 && first != nullptr && first->GetTy() == 0 && first->GetData() != nullptr &&
         std::atol(first->GetData()) == 0;
}

void RecordEntry::LoadPresetsAndAutoKey() {
  // Loaded before the test below, so that AutoKeyApplies judges the key field as the presets leave
  // it.
  presets_.Load();
  if (context_.AppKind() != verwkind::kDocuments && AutoKeyApplies())
    context_.KeyFieldOf(1)->DBFieldBase::Copy(kTextAutomatic);
}

void RecordEntry::StartEdit(int command) {
  QVTMask* main = context_.MaskAt(1);
  if (record_.status == 0 || record_.status == 1) LoadPresetsAndAutoKey();
  // A document with status 0 and no NoReferenceFlag does not enter this branch; it goes on to the
  // plain path, which refuses status 0.
  if (context_.AppKind() == verwkind::kDocuments && main != nullptr &&
      (record_.status != 0 || documents_.NoReferenceFlag())) {
    if (!documents_.ArticleMaskPresent()) return;
    if (record_.status == 2) {
      // No lock is taken here for a stored document; the document part answers whether the change
      // could start.
      if (!documents_.StartDocumentChange(command)) {
        context_.Refuse();
        if (record_.lockState == -1) context_.RestartFunction();
      }
      return;
    }
    if (record_.status == 0) {  // a new document without a reference record
      context_.Recalc(main);
      context_.SetCopy(*main, 1, kCopyOnRead);
    }
    if (record_.status != 3) record_.docFunction = context_.FunctionNumber();  // a marked document keeps its own
    pages_.EnableControls(false, nullptr);
    if (qvtdocs::DocumentOperations* documents = context_.DocumentOperations()) documents->LoadDocumentLines();
    documents_.StartDocumentEdit(command, false);
    return;
  }
  bool refused = main == nullptr || record_.status == 0;
  // Status 1 has no stored record behind it, so there is nothing to lock and entry starts at once.
  if (!refused && (record_.status == 2 || record_.status == 3)) {
    record_.lockState = main->LoopLock(1);
    context_.SetChanged(false);
    refused = record_.lockState != 0;
  }
  if (refused) {
    context_.Refuse();
    // A lock state of -1 starts the function again; any other refusal leaves the record shown.
    if (record_.lockState == -1) context_.RestartFunction();
    return;
  }
  pages_.EnableControls(false, nullptr);
  StartDataEntry();
}

void RecordEntry::StartDataEntry() {
  if (MaintenanceWindow* window = context_.Window()) window->EnableTabs(false);
  LoadRecordLines();
  EnterEditMode(nullptr, 1);
}

void RecordEntry::LoadRecordLines() {
  if (QVTMask* main = context_.MaskAt(1)) context_.SetCopy(*main, 1, kCopyOnRead);
  QVTMask* positions = record_.hasPositions != 0 ? context_.MaskAt(2) : nullptr;
  if (record_.status == 2 && positions != nullptr && positions->Lines().IsValid()) {
    // The lines may already be there from ShowReadLines. AfterRead clears them on a new read, so a
    // count above 0 belongs to this record.
    if (positions->Lines().Count() == 0) {
      const int last = context_.ReadX(0, 0);
      // An answer of 12 sets 12 lines; a negative one, a buffer too small, sets 0 and shows the
      // message.
      positions->Lines().SetCount(last < 0 ? 0 : last);
      if (last < 0) context_.ShowNumbered(kMessageLinesFull, CString());
    }
    if (record_.fullAccess != 0 && positions->Lines().Count() > 0 &&
        (ParameterNumber(parameters_, "panabere") & kLinesHookFlag) != 0) {
      positions->Lines().Read(1);
      context_.RunHook(kHookBeforeLinesSaved);
    }
  }
  // Comes last, so that nothing done while loading counts as the user's change and makes Escape
  // ask about discarding.
  context_.SetChanged(false);
}

void RecordEntry::EnterEditMode(DBFieldBase* field, int page) {
  MaintenanceWindow* window = context_.Window();
  // Also called while data entry is already on, after printing or after the lines; then only the
  // keys, the page and the focus are renewed.
  if (context_.GetAppMode() != verwmode::kDataEntry) {
    pages_.EnableControls(false, nullptr);
    if (window != nullptr) window->SetStatusText(record_.status == 2 ? kTextStatusChange : kTextStatusEntry);
    // Set before the keys are filled, because the lines key depends on this mode.
    context_.SetAppMode(verwmode::kDataEntry);
  }
  context_.FillEntryKeys(record_.status == 2 ? context_.MainRights().mayChange : context_.MainRights().mayEnter);
  if (window != nullptr) context_.ShowPageKeys(page);
  if (pages_.Current() != page) pages_.Show(page);
  record_.pageIndex = page;
  // The focus is set after the page is shown; a field that cannot take it gives way to the page's
  // first editable field.
  if (field == nullptr || pages_.FocusField(field) == nullptr) pages_.FirstEditField(page);
}

int RecordEntry::OnEditCommand(int command) {
  assert(context_.GetAppMode() == verwmode::kDataEntry);  // reached only through the dispatch in data entry
  if (fields_.OnCommand(command) != 0) {
    pages_.UpdateControls(false);
    return 1;
  }
  switch (command) {
    case shellcmd::kEscape:
      // Any answer but 6 keeps the user in data entry with the changes in place.
      if (context_.AskDiscard(false) == 6) context_.RestartFunction();
      return 1;
    case shellcmd::kStore:
      // An own save, when one was handed over, replaces Save altogether. A result of 0 means not
      // saved, and the mode stays.
      if ((ownSave_ ? ownSave_() : Save()) != 0) context_.StartKeyEntry();
      return 1;
    case shellcmd::kPrint:
    case shellcmd::kFunctions:
    case shellcmd::kPrintPreview:
      documents_.PrintRecord(command);
      // Printing may have left data entry; only if it did not are the keys and the first page set
      // up again.
      if (context_.GetAppMode() == verwmode::kDataEntry) EnterEditMode(nullptr, 1);
      return 1;
    case shellcmd::kLines:
      EnterLines();
      return 1;
    default:
      context_.Refuse();
      return 1;
  }
}

void RecordEntry::EnterLines() {
  QVTMask* positions = record_.hasPositions != 0 ? context_.MaskAt(2) : nullptr;
  if (positions == nullptr || !positions->Lines().IsValid()) {
    context_.Refuse();
    return;
  }
  if (positions->Lines().Count() == 0) {
    positions->clearbuf();
  } else if ((ParameterNumber(parameters_, "panabere") & kLinesHookFlag) != 0) {
    positions->Lines().Read(1);
    context_.RunHook(kHookBeforeLinesSaved);
  }
  context_.EnterLineItems();
}

void RecordEntry::LinesLeft(int command) {
  if (command == shellcmd::kOk && record_.fullAccess != 0 &&
      (record_.hasPositions != 0 || ParameterNumber(parameters_, "paleersumme") != 0))
    context_.SumLines();
  // The head's fields were locked while the lines were edited: mode 2 unlocks them again.
  const int page = command == shellcmd::kEscape ? 1 : 2;
  context_.ShowPage(page);
  // With a single page, leaving by kOk asks for page 2, which does not exist, and editing goes on
  // at page 1.
  EnterEditMode(nullptr, page <= pages_.Count() ? page : 1);
}

// ---- deleting ----

void RecordEntry::DeleteRecord() {
  QVTMask* main = context_.MaskAt(1);
  const bool documents = context_.AppKind() == verwkind::kDocuments;
  // Only a stored record with no lock state left over can be deleted. A document must also be
  // locked for the function and read through the main mask, not through its reference.
  if (main == nullptr || record_.status != 2 || record_.lockState != 0 ||
      (documents && (!documents_.DocumentLockedForFunction() || record_.keyMask != main))) {
    context_.Refuse();
    return;
  }
  // Locked before the lines are read and the question is asked. An answer of no and a failed
  // document delete both give the lock back.
  record_.lockState = main->LoopLock(1);
  if (record_.lockState != 0 || record_.fullAccess == 0) {
    context_.Refuse();
    return;
  }
  if (documents) {
    if (qvtdocs::DocumentOperations* operations = context_.DocumentOperations()) operations->LoadDocumentLines();
  } else {
    LoadRecordLines();
  }
  // An answer of -1 means there is no hook, and the user is asked. With a hook, 0 cancels and any
  // other answer deletes without a question.
  const int hook = context_.RunHook(kHookBeforeDelete);
  const bool confirmed =
      hook == -1 ? QVTMessageBox(kTextDeleteRecord, kMbYesNo | kMbIconInformation, context_.MessageParent()) == kIdYes
                 : hook != 0;
  if (!confirmed) {
    main->UnLockCurrent();
    return;
  }
  if (documents) {
    if (documents_.DeleteDocument() != 0) {
      main->UnLockCurrent();
      return;
    }
  } else if (record_.hasPositions != 0) {
    context_.DeleteX(nullptr, 2);
  } else {
    main->Delete();
  }
  context_.RestartFunction();
}
