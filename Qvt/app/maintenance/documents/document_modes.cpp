// Documents in the record maintenance: the checks before a stored document is changed
// and its reversal, mode 4 (the document's head) and mode 5 (closing: print, spool,
// book), deleting with reversal. The documents themselves (numbers, lines, storing,
// printing) are the documents library's, reached through OperationsOf; without them a
// document command beeps.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Qvt/app/document_operations.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/maintenance/documents/maintenance_documents.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/app/app_parameters.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/mask_key_chain.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtdb/fields/qvtdbkey.h"
#include "Qvtdb/index/key_limits.h"
#include "Qvtdb/tables/store_unit.h"
#include "Qvtappl/mask/mask_job_fields.h"
#include "Qvtappl/mask/mask_table_keys.h"

namespace {

constexpr std::int32_t kHookCheckDocument = 10;
constexpr std::int32_t kHookDocumentSave = 46;
constexpr std::int32_t kHookDocumentCurrent = 48;
constexpr std::int32_t kHookDocumentLabel = 60;
constexpr std::int32_t kHookReferenceList = 50;
constexpr std::int32_t kIdentityReference = 16;
constexpr std::int32_t kDocumentCopyRules = 384;
constexpr std::int32_t kIdentityBooked = 1;     // 2: booked to accounting
constexpr std::int32_t kIdentityTransfered = 53;  // not 0: transferred to accounting
constexpr long kKindRestricted = 0x10;            // of "pabelegart"
constexpr long kNabereExisting = 2;
constexpr long kNabereAlways = 4;
constexpr long kNabereNotOwnFunction = 8;
constexpr int kMessageWrongFunction = 54;
constexpr int kMessageBooked = 63;
constexpr int kMessageReferenceChange = 67;
constexpr int kSpool = 158;
constexpr int kLabel = 167;
constexpr int kNothing = 178;

constexpr std::int32_t kFileArticles = 5;
constexpr const char* kTextNoArticleMask = "\"artikelfp\" in Anwendung nicht definiert !";
constexpr const char* kTextContinue = "Bearbeitung fortsetzen ?";
constexpr const char* kTextNoLines = "Der Beleg hat keine Positionen und wird nicht gespeichert.";
constexpr const char* kTextReverseFirst = "Beleg vorher stornieren ?";
constexpr const char* kTextKeyNotConfirmed = "neuer Schl\xFCssel vor Belegstart nicht mit ENTER best\xE4tigt !";
constexpr const char* kTextReversalFailed = "Beleg nicht ge\xE4ndert: Storno nicht gebucht !";

long NumberOf(const DField* field) {
  return field != nullptr && field->GetData() != nullptr ? std::atol(field->GetData()) : 0;
}

}  // namespace

long MaintenanceDocuments::DocParameter(const char* symbol) const { return NumberOf(parameters_.DocumentParameter(symbol)); }

bool MaintenanceDocuments::DocumentLockedForFunction() const {
  const qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  return documents != nullptr && documents->LockedDocument() != 0 && record_.docFunction == context_.FunctionNumber();
}

bool MaintenanceDocuments::NoReferenceFlag() const { return context_.NoReferenceOption(); }

void MaintenanceDocuments::SetReversal(bool on) {
  if (qvtdocs::DocumentOperations* documents = context_.DocumentOperations()) documents->SetReversal(on);
}

// ---- the state of key entry ----

void MaintenanceDocuments::ResetDocumentState() {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  // No document is held any more: neither its link nor the counter's lock.
  if (documents != nullptr) documents->SetLockedDocument(0);
  QVTMask* main = context_.MaskAt(1);
  const bool open = main != nullptr && main->IsOpenFile();
  // The document number comes from the counter, so its field is marked as not typed into.
  if (DField* number = open ? context_.KeyFieldOf(1) : nullptr) number->SetFlag(kFieldFlagNotEditable);
  // The number field shows the number the next new document gets; the counter is read
  // without being held. Function 0 has no counter to read.
  if (open && context_.FunctionNumber() > 0) {
    parameters_.bn_get();
    parameters_.bn_unlock();
    const CString next = parameters_.CurrentDocumentNumber();
    if (documents != nullptr) documents->TakeNextNumber(next);
    if (DField* number = context_.KeyFieldOf(1)) number->Copy(next.c_str());
  } else {
    parameters_.bn_unlock();
  }
  // Key entry starts in the function's key path ("pafeld", counted from 0); a path the
  // mask does not have is stored back as its last one.
  if (DField* path = parameters_.DocumentParameter("pafeld"); path != nullptr && open) {
    const std::int32_t keys = main->FieldFace().KeyFields().KeyCount();
    std::int32_t first = path->GetData() != nullptr ? std::atoi(path->GetData()) : 0;
    if (keys > 0 && first >= keys) {
      first = keys - 1;
      path->Copy(std::to_string(first).c_str());
    }
    if (keys > 0) record_.keyNumber = std::max(first, 0) + 1;
  }
  // A new document is one of the current function (the head's job field).
  if (open) maskjob::SetJobA(*main, context_.FunctionNumber());
}

// ---- starting ----

bool MaintenanceDocuments::ArticleMaskPresent() {
  if (context_.RoleMask(kFileArticles) != nullptr) return true;
  // Checked before the document is touched (no lock, no reversal): only this
  // application ends.
  QVTMessageBox(kTextNoArticleMask, kMbIconStop, context_.MessageParent());
  context_.Reset();
  context_.CloseMaintenance();
  return false;
}

bool MaintenanceDocuments::StartDocumentChange(int command) {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  QVTMask* main = context_.MaskAt(1);
  if (documents == nullptr || main == nullptr) return false;
  const bool locked = documents->LockedDocument() != 0;
  // The key as typed when the change was asked for: the lock below reads the document
  // again, which puts its stored key back into the fields.
  const std::string typed = TypedDocumentKey();
  const long kind = DocParameter("pabelegart");
  if (kind != 0 && locked && (record_.keyField != context_.KeyFieldOf(1) || (kind & kKindRestricted) != 0) &&
      record_.docFunction != (kind & 0x0F) && record_.docFunction != context_.FunctionNumber()) {
    context_.ShowNumbered(kMessageWrongFunction, CString());
    return false;
  }
  if (locked && DocParameter("pasperrenachfibu") != 0 && record_.docFunction == context_.FunctionNumber() &&
      (NumberOf(context_.JobField(kIdentityBooked)) == 2 || NumberOf(context_.JobField(kIdentityTransfered)) != 0)) {
    const DField* name = parameters_.DocumentParameter("paname");
    context_.ShowNumbered(kMessageBooked, name != nullptr && name->GetData() != nullptr ? name->GetData() : "");
    return false;
  }
  if (locked) {
    record_.lockState = main->LoopLock(1);
    if (record_.lockState != 0) return false;
    if (record_.keyMask != nullptr && record_.keyMask != main && record_.keyMask->GetCurrent() != 0) {
      // Another reference chosen for the stored document: "pakdwechsel" 1 allows it for
      // documents of another function, 2 and more also for the function's own.
      const long change = DocParameter("pakdwechsel");
      const bool own = record_.docFunction == context_.FunctionNumber();
      if (!((change != 0 && !own) || (change > 1 && own))) {
        context_.ShowNumbered(kMessageReferenceChange, context_.GetMaskName(record_.keyMask));
        main->UnLockCurrent();
        return false;
      }
      context_.SetCopy(*main, 1, 0);
    }
  }
  if (record_.keyMask == main) {
    context_.SetCopy(*main, 1, kDocumentCopyRules);
    const long single = DocParameter("paeinzelbeleg");
    if (single != 0 && NumberOf(context_.JobField(kIdentityBooked)) != 0 && masktable::GetOldKey(*main, 1) != nullptr)
      documents->SetPendingKey(
          CString(masktable::GetOldKey(*main, 1), static_cast<std::size_t>(masktable::GetKeylen(*main, 1))));
  }
  pages_.EnableControls(false, nullptr);
  if (!NoReferenceFlag() && !DocumentKeyConfirmed(typed)) {
    // The document would start under a key the user typed but never read: its record,
    // its reference and its reversal would not be the ones shown.
    QVTMessageBox(kTextKeyNotConfirmed, kMbIconExclamation, context_.MessageParent());
    context_.RestartFunction();
    return true;
  }
  if (record_.keyNumber <= main->Setup().GetMainKeys() || main->Setup().GetMainKeys() == 0) ReadReference();
  documents->LoadDocumentLines();
  if (DocParameter("paeinzelbeleg") != record_.docFunction) documents->SetPendingKey(CString());
  bool changeMode = false;
  if (locked && record_.docFunction == context_.FunctionNumber()) {
    // A change of a stored document is its reversal and a new booking, both booked by its
    // store: the change starts only when the reversal's number was prepared.
    const int reversal = context_.StornoDocument();
    if (reversal != shellcmd::kOk) {
      if (reversal != shellcmd::kEscape) QVTMessageBox(kTextReversalFailed, kMbIconExclamation, context_.MessageParent());
      context_.StartKeyEntry();  // the document stays read and locked
      return true;
    }
    changeMode = true;
  }
  StartDocumentEdit(command, changeMode);
  return true;
}

QVTMask* MaintenanceDocuments::ConfirmedKeyMask(std::int32_t& path) {
  // The reference record's key when one was read through the reference key path, else
  // the document's own stored key of that path. A failed read leaves the reference table
  // without a current record.
  QVTMask* main = context_.MaskAt(1);
  const bool reference = record_.keyMask != nullptr && record_.keyMask != main && record_.keyMask->IsOpenFile() && record_.keyMask->GetCurrent() != 0;
  QVTMask* confirmed = reference ? record_.keyMask : main;
  path = reference ? record_.keyNumberInMask : record_.keyNumber;
  if (confirmed == nullptr || !confirmed->IsOpenFile() || context_.KeyFieldOf(record_.keyNumber) == nullptr || path < 1 ||
      path > confirmed->FieldFace().KeyFields().KeyCount())
    return nullptr;
  return confirmed;
}

std::string MaintenanceDocuments::TypedDocumentKey() {
  // What is still in the focused field counts as typed.
  if (MaintenanceWindow* window = context_.Window()) pages_.StoreControl(window->FocusControl(), 0);
  std::int32_t path = 0;
  QVTMask* confirmed = ConfirmedKeyMask(path);
  if (confirmed == nullptr) return std::string();
  // The very bytes a read by Enter would search with, with room for the longest key.
  std::string typed(static_cast<std::size_t>(kMaskKeyBufferSize + kMaxKeyLength + 4), '\0');
  if (confirmed == context_.MaskAt(1)) {
    const QVTMaskKey key(confirmed->FieldFace(), path);
    if (key.GetKey() != nullptr)
      std::memcpy(typed.data(), key.GetKey(), static_cast<std::size_t>(std::clamp(key.GetLen(), 0, kMaskKeyBufferSize)));
  } else {
    mountkey(confirmed->FieldFace(), context_.KeyFieldOf(record_.keyNumber), typed.data());
  }
  return typed;
}

bool MaintenanceDocuments::DocumentKeyConfirmed(const std::string& typed) {
  // The focused field's text goes into its field again, over the document read anew.
  if (MaintenanceWindow* window = context_.Window()) pages_.StoreControl(window->FocusControl(), 0);
  std::int32_t path = 0;
  QVTMask* confirmed = ConfirmedKeyMask(path);
  if (confirmed == nullptr || typed.empty()) return true;
  // Compared by the table's own rule (case, numbers, dates): a key that Enter would find
  // again counts as confirmed.
  QVTDBKey* stored = masktable::MakeOldDBKey(*confirmed, path);
  const int order = stored->Compare(typed.data(), 0);
  TableKeys::DeleteDBKey(stored);
  return order == 0;
}

void MaintenanceDocuments::StartDocumentEdit(int command, bool changeMode) {
  if (MaintenanceWindow* window = context_.Window()) window->EnableTabs(false);
  LockDocumentKeys();
  context_.SetDocumentChangeMode(changeMode);
  docLineHookPending_ = 0;
  docReferenceHookPending_ = 0;
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  if (documents != nullptr && documents->LockedDocument() != 0) {
    const long nabere = DocParameter("panabere");
    docLineHookPending_ = (nabere & kNabereExisting) != 0 ? 1 : 0;
    if (record_.docFunction == context_.FunctionNumber() && (nabere & kNabereNotOwnFunction) != 0) docLineHookPending_ = 0;
  } else if (context_.JobField(kIdentityReference) != nullptr) {
    docReferenceHookPending_ = 1;
  }
  EnterDocumentMode(nullptr, command);
}

void MaintenanceDocuments::EnterDocumentMode(DBFieldBase* focus, int command) {
  if (context_.GetAppMode() != verwmode::kDocument) {
    if (qvtdocs::DocumentOperations* documents = context_.DocumentOperations()) documents->ShowDocumentNumber();
    context_.SetAppMode(verwmode::kDocument);
  }
  if (command == shellcmd::kOk) {
    OnDocumentCommand(shellcmd::kOk);
    return;
  }
  MaintenanceWindow* window = context_.Window();
  if (window != nullptr) window->SetStatusText(kTextStatusChange);
  // The head's keys are those the head answers: on to the lines (or, without lines, to
  // the close) and OK; a store key would only beep here.
  context_.FillEntryKeys(false);
  if (!context_.NoLines()) keys_.Add(shellcmd::kLines);
  keys_.Add(shellcmd::kOk);
  if (window != nullptr) window->ShowPageKeys(1, keys_.Commands());
  if (pages_.Current() != 1) pages_.Show(1);
  record_.pageIndex = 1;
  if (focus == nullptr || pages_.FocusField(focus) == nullptr) pages_.FirstEditField(1);
}

// ---- mode 4 ----

void MaintenanceDocuments::PrintDocumentIn(int command) {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  if (documents == nullptr || documents->PrepareDocumentNumber() != shellcmd::kOk) return;
  QVTMask* positions = context_.MaskAt(2);
  documents->PrintBeleg(1, positions != nullptr && positions->Lines().IsValid() ? positions->Lines().Count() : 0, true,
                        command == kSpool, command == shellcmd::kPrintPreview);
  context_.Refuse();
  if (DocParameter("paautook") != 0) OnDocumentCloseCommand(shellcmd::kOk);
}

int MaintenanceDocuments::OnDocumentCommand(int command) {
  // Reached through the dispatch in the document mode, or from entering it.
  assert(context_.GetAppMode() == verwmode::kDocument);
  if (const int taken = context_.FieldCommand(command); taken != 0) return taken;
  switch (command) {
    case shellcmd::kEscape:
      if (context_.CanClose(0) != 0)
        EndDocumentEdit(shellcmd::kEscape);
      else
        EnterDocumentMode(nullptr, shellcmd::kChange);
      return 0;
    case shellcmd::kLines:
    case shellcmd::kOk: {
      if (QVTMask* main = context_.MaskAt(1)) context_.Recalc(main);
      // A new document's reference is checked by hook 50, which learns the reference
      // mask's name; a missing hook keeps the document in its head.
      if (docReferenceHookPending_ != 0) {
        context_.TellReferenceMask(context_.GetMaskName(context_.ReferenceMask()));
        if (context_.RunHook(kHookReferenceList) != 0) {
          EnterDocumentMode(nullptr, shellcmd::kChange);
          return 0;
        }
      }
      docReferenceHookPending_ = 0;
      if (docLineHookPending_ != 0 || (DocParameter("panabere") & kNabereAlways) != 0) {
        if (QVTMask* positions = context_.MaskAt(2); positions != nullptr && positions->Lines().IsValid() && positions->Lines().Count() > 0)
          positions->Lines().Read(1);
        context_.RunHook(kHookDocumentCurrent);
        docLineHookPending_ = 0;
      }
      if (command == shellcmd::kLines) {
        context_.EnterLineItems();
        return 0;
      }
      FinishDocument(shellcmd::kOk);
      return 0;
    }
    case kSpool:
    case shellcmd::kPrint:
    case shellcmd::kPrintPreview:
      PrintDocumentIn(command);
      return 0;
    default:
      context_.Refuse();
      EnterDocumentMode(nullptr, shellcmd::kChange);
      return 0;
  }
}

void MaintenanceDocuments::FinishDocument(int command) {
  context_.SumDocument();
  const int page = command == shellcmd::kEscape ? 1 : 2;
  context_.ShowPage(page);
  record_.pageIndex = page <= pages_.Count() ? page : 1;
  EnterDocumentClose(command);
}

// ---- mode 5 ----

void MaintenanceDocuments::EnterDocumentClose(int command) {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  if (context_.GetAppMode() != verwmode::kDocumentClose) {
    pages_.EnableControls(false, nullptr);
    context_.SetAppMode(verwmode::kDocumentClose);
    if (MaintenanceWindow* window = context_.Window()) window->SetStatusText(kTextStatusDocumentClose);
    if (documents != nullptr) documents->ShowDocumentNumber();
    const int hook = command != shellcmd::kEscape ? context_.RunHook(kHookCheckDocument) : 0;
    if (hook <= 1) {
      if (QVTMask* main = context_.MaskAt(1)) context_.SetCopy(*main, 1, kDocumentCopyRules);
      pages_.UpdateControls(true);
    }
  }
  if (documents != nullptr) documents->BelegNummer();
  if (MaintenanceWindow* window = context_.Window()) window->ShowPageKeys(record_.pageIndex, keys_.Commands());
  if (pages_.Current() != record_.pageIndex) pages_.Show(record_.pageIndex);
}

int MaintenanceDocuments::OnDocumentCloseCommand(int command) {
  if (const int taken = context_.FieldCommand(command); taken != 0) return taken;
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  switch (command) {
    case shellcmd::kEscape:
      if (context_.CanClose(0) != 0) EndDocumentEdit(shellcmd::kEscape);
      return 0;
    case shellcmd::kLines:
      // Back to the lines; a document without lines shows its close again.
      if (context_.NoLines())
        EnterDocumentClose(shellcmd::kLines);
      else
        context_.EnterLineItems();
      return 0;
    case kSpool:
    case shellcmd::kPrint:
    case shellcmd::kPrintPreview:
      PrintDocumentIn(command);
      return 0;
    case shellcmd::kOk:
      // A document without lines would be stored with blank totals on a number of its
      // own; only a function whose parameters ask for empty documents ("paleersumme")
      // stores one.
      if (!HasLinesToStore()) {
        QVTMessageBox(kTextNoLines, kMbOk | kMbIconExclamation, context_.MessageParent());
        return 0;
      }
      // The document is printed only once it is stored: a print of a document that then
      // fails to store would show an invoice that does not exist.
      if (documents != nullptr) {
        const int stored = documents->StoreAndPrintDocument();
        if (stored != shellcmd::kEscape) AfterBooking(stored == shellcmd::kOk ? stored : shellcmd::kEscape);
      }
      return 0;
    case kLabel:
      if (documents != nullptr) documents->RunLabelHook();
      return 0;
    case kNothing:
      return 0;
    default:
      context_.Refuse();
      return 0;
  }
}

bool MaintenanceDocuments::HasLinesToStore() {
  if (context_.NoLines() || DocParameter("paleersumme") != 0) return true;
  QVTMask* positions = context_.MaskAt(2);
  return positions != nullptr && positions->Lines().IsValid() && positions->Lines().Count() > 0;
}

void MaintenanceDocuments::BookDocument() {
  context_.RunHook(kHookDocumentSave);
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  // A store that failed was shown by the documents; the document stays in its close.
  const int stored = documents != nullptr ? documents->StoreDocument() : 0;
  AfterBooking(stored == shellcmd::kOk ? stored : shellcmd::kEscape);
}

void MaintenanceDocuments::AfterBooking(int result) {
  if (result == shellcmd::kEscape)
    EnterDocumentClose(shellcmd::kEscape);
  else
    EndDocumentEdit(result);
}

void MaintenanceDocuments::EndDocumentEdit(int command) {
  if (!context_.NoLines() && command == shellcmd::kEscape) context_.BookLines(1, true);
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  context_.Reset();  // also gives the document's lock and the counter free
  context_.SetChanged(false);
  if (documents != nullptr && !documents->PendingKey().empty() && command == shellcmd::kEscape &&
      QVTMessageBox(kTextContinue, kMbYesNo | kMbIconInformation, context_.MessageParent()) != kIdYes)
    documents->SetPendingKey(CString());
  context_.SetDocumentChangeMode(false);
  docLineHookPending_ = 0;
  docReferenceHookPending_ = 0;
  UnlockDocumentKeys();
  if (MaintenanceWindow* window = context_.Window()) window->EnableTabs(true);
  context_.StartKeyEntry();
}

// ---- the document's key while it is edited ----

void MaintenanceDocuments::LockDocumentKeys() {
  auto lock = [this](DField* field, std::uint8_t& locked) {
    CPrintControl* item = field != nullptr ? pages_.FindControlItem(field) : nullptr;
    if (item == nullptr || pages_.AsEditItem(item) == nullptr) return;
    item->Flags().ResetFlag(kItemEditable);
    pages_.OnControl(item->Link().GetBoundControl(), [](FieldControl& control) { control.Lock(); });
    locked = 1;
  };
  lock(context_.KeyFieldOf(1), docNumberFieldLocked_);
  lock(ReferenceKeyField(), referenceFieldLocked_);
}

void MaintenanceDocuments::UnlockDocumentKeys() {
  auto unlock = [this](DField* field, std::uint8_t& locked) {
    if (locked == 0) return;
    locked = 0;
    CPrintControl* item = field != nullptr ? pages_.FindControlItem(field) : nullptr;
    if (item == nullptr) return;
    item->Flags().SetFlag(kItemEditable);
    pages_.OnControl(item->Link().GetBoundControl(), [](FieldControl& control) { control.Unlock(); });
  };
  unlock(context_.KeyFieldOf(1), docNumberFieldLocked_);
  unlock(ReferenceKeyField(), referenceFieldLocked_);
}

// ---- the reference record ----

DField* MaintenanceDocuments::ReferenceKeyField() {
  QVTMask* main = context_.MaskAt(1);
  if (NoReferenceFlag() || main == nullptr || !main->IsOpenFile()) return nullptr;
  const std::int32_t own = main->Setup().GetMainKeys();
  return own > 0 ? context_.KeyFieldOf(own + 1) : nullptr;
}

QVTMask* MaintenanceDocuments::KeyedReferenceMask() {
  DField* key = ReferenceKeyField();
  auto* mask = key != nullptr ? MaskOfFace(key->GetFp()) : nullptr;
  return mask != context_.MaskAt(1) ? mask : nullptr;
}

void MaintenanceDocuments::ReadReference() {
  QVTMask* reference = context_.ReferenceMask();
  DField* key = ReferenceKeyField();
  if (reference == nullptr || key == nullptr || !reference->IsOpenFile()) return;
  if (reference->Read(1, key, 0) != 0) reference->clearbuf();
}

// ---- system fields ----

void MaintenanceDocuments::SetSystemValue(const char* symbol, const CString& value) {
  if (DField* field = context_.SystemField(symbol)) field->Copy(value.c_str());
}

CString MaintenanceDocuments::SystemValue(const char* symbol) {
  DField* field = context_.SystemField(symbol);
  return field != nullptr && field->GetData() != nullptr ? CString(field->GetData()) : CString();
}

// ---- reversal and delete ----

void MaintenanceDocuments::ClearHeadLineCount() {
  // The head's line count is its first field; a head whose first field is its number
  // keeps it, or the reversal would be booked under another number.
  QVTMask* main = context_.MaskAt(1);
  if (main == nullptr || main->FieldCount() < 1 || main->FieldFace().KeyFields().IsKeyField(main->FieldFace().FieldAt(1)) != 0) return;
  main->FieldFace().FieldAt(1)->Copy("0");
}

int MaintenanceDocuments::ReverseDocument() {
  // The stored form is booked back by the store of the changed one, in the same store
  // unit: a change abandoned, refused or killed before its store leaves the stored
  // document and its bookings as they were. Here the reversal's number is prepared
  // (its hooks may still refuse the change) and given free again.
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  if (documents == nullptr || context_.MaskAt(1) == nullptr) return 0;
  SetReversal(true);
  const int prepared = documents->PrepareDocumentNumber();
  parameters_.bn_unlock();
  SetReversal(false);
  return prepared == shellcmd::kOk ? shellcmd::kOk : shellcmd::kEscape;
}

int MaintenanceDocuments::DeleteDocument() {
  qvtdocs::DocumentOperations* documents = context_.DocumentOperations();
  QVTMask* main = context_.MaskAt(1);
  if (documents == nullptr || main == nullptr) return shellcmd::kEscape;
  const CString number = documents->DocumentNumber();
  ClearHeadLineCount();
  const bool reverse = QVTMessageBox(kTextReverseFirst, kMbYesNo | kMbIconInformation, context_.MessageParent()) == kIdYes;
  SetSystemValue("__loeschen", "1");
  // The reversal's bookings and the delete are one store: a delete that does not happen
  // takes its reversal back, and a reversal is never booked without its delete.
  qvtdb::StoreUnit unit;
  if (reverse) {
    SetReversal(true);
    // A cancelled number or a failed reversal deletes nothing: a deleted document whose
    // booking stays would leave the books wrong.
    const bool booked = documents->PrepareDocumentNumber() == shellcmd::kOk && documents->StoreDocument() == shellcmd::kOk;
    parameters_.bn_unlock();
    SetReversal(false);
    if (!booked) {
      SetSystemValue("__loeschen", "0");
      QVTMessageBox(kTextReversalFailed, kMbIconExclamation, context_.MessageParent());
      return shellcmd::kEscape;
    }
  }
  if (context_.NoLines()) {
    main->Delete();
  } else {
    context_.BookLines(1, true);
    context_.DeleteX(number.c_str(), 2);
  }
  unit.Commit();
  SetSystemValue("__loeschen", "0");
  return 0;
}
