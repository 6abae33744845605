// Documents in the record maintenance: the checks before a stored document is changed
// and its reversal, mode 4 (the document's head) and mode 5 (closing: print, spool,
// book), deleting with reversal. The documents themselves (numbers, lines, storing,
// printing) are the documents library's, reached through OperationsOf; without them a
// document command beeps.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Dvrun/host/cell.h"
#include "Qvt/app/document_operations.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/mask_key_chain.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtdb/fields/qvtdbkey.h"
#include "Qvtdb/index/key_limits.h"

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
constexpr const char* kTextReverseFirst = "Beleg vorher stornieren ?";
constexpr const char* kTextKeyNotConfirmed = "neuer Schl\xFCssel vor Belegstart nicht mit ENTER best\xE4tigt !";
constexpr const char* kTextReversalFailed = "Beleg nicht ge\xE4ndert: Storno nicht gebucht !";

long NumberOf(const DField* field) {
  return field != nullptr && field->GetData() != nullptr ? std::atol(field->GetData()) : 0;
}

}  // namespace

long QVTVerw::DocParameter(const char* symbol) const { return NumberOf(DocumentParameter(symbol)); }

bool QVTVerw::DocumentLockedForFunction() const {
  const qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(const_cast<QVTVerw&>(*this));
  return documents != nullptr && documents->LockedDocument() != 0 && docFunction_ == FunctionNumber();
}

void QVTVerw::SetReversal(bool on) {
  if (qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this)) documents->SetReversal(on);
}

// ---- starting ----

bool QVTVerw::ArticleMaskPresent() {
  if (RoleMask(kFileArticles) != nullptr) return true;
  // Checked before the document is touched (no lock, no reversal): only this
  // application ends.
  QVTMessageBox(kTextNoArticleMask, kMbIconStop, BaseWindow());
  Reset();
  CloseMaintenance();
  return false;
}

bool QVTVerw::StartDocumentChange(int command) {
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  QVTMask* main = MaskAt(1);
  if (documents == nullptr || main == nullptr) return false;
  const bool locked = documents->LockedDocument() != 0;
  // The key as typed when the change was asked for: the lock below reads the document
  // again, which puts its stored key back into the fields.
  const std::string typed = TypedDocumentKey();
  const long kind = DocParameter("pabelegart");
  if (kind != 0 && locked && (keyField_ != KeyFieldOf(1) || (kind & kKindRestricted) != 0) &&
      docFunction_ != (kind & 0x0F) && docFunction_ != FunctionNumber()) {
    ShowNumbered(kMessageWrongFunction);
    return false;
  }
  if (locked && DocParameter("pasperrenachfibu") != 0 && docFunction_ == FunctionNumber() &&
      (NumberOf(JobField(kIdentityBooked)) == 2 || NumberOf(JobField(kIdentityTransfered)) != 0)) {
    const DField* name = DocumentParameter("paname");
    ShowNumbered(kMessageBooked, name != nullptr && name->GetData() != nullptr ? name->GetData() : "");
    return false;
  }
  if (locked) {
    lockState_ = main->LoopLock(1);
    if (lockState_ != 0) return false;
    if (keyMask_ != nullptr && keyMask_ != main && keyMask_->GetCurrent() != 0) {
      // Another reference chosen for the stored document: "pakdwechsel" 1 allows it for
      // documents of another function, 2 and more also for the function's own.
      const long change = DocParameter("pakdwechsel");
      const bool own = docFunction_ == FunctionNumber();
      if (!((change != 0 && !own) || (change > 1 && own))) {
        ShowNumbered(kMessageReferenceChange, GetMaskName(keyMask_));
        main->UnLockCurrent();
        return false;
      }
      SetCopy(*main, 1, 0);
    }
  }
  if (keyMask_ == main) {
    SetCopy(*main, 1, kDocumentCopyRules);
    const long single = DocParameter("paeinzelbeleg");
    if (single != 0 && NumberOf(JobField(kIdentityBooked)) != 0 && main->GetOldKey(1) != nullptr)
      documents->SetPendingKey(CString(main->GetOldKey(1), static_cast<std::size_t>(main->GetKeylen(1))));
  }
  EnableControls(false, nullptr);
  if (!NoReferenceFlag() && !DocumentKeyConfirmed(typed)) {
    // The document would start under a key the user typed but never read: its record,
    // its reference and its reversal would not be the ones shown.
    QVTMessageBox(kTextKeyNotConfirmed, kMbIconExclamation, BaseWindow());
    RestartEntry(AppKind(), FunctionNumber());
    return true;
  }
  if (keyNumber_ <= main->GetMainKeys() || main->GetMainKeys() == 0) ReadReference();
  documents->LoadDocumentLines();
  if (DocParameter("paeinzelbeleg") != docFunction_) documents->SetPendingKey(CString());
  bool changeMode = false;
  if (locked && docFunction_ == FunctionNumber()) {
    // A change of a stored document is its reversal and a new booking: the change starts
    // only when the reversal was booked.
    const int reversal = StornoDocument();
    if (reversal != kVerwResultDone) {
      if (reversal != kVerwResultCancelled) QVTMessageBox(kTextReversalFailed, kMbIconExclamation, BaseWindow());
      StartKeyEntry();  // the document stays read and locked
      return true;
    }
    changeMode = true;
  }
  StartDocumentEdit(command, changeMode);
  return true;
}

QVTMask* QVTVerw::ConfirmedKeyMask(std::int32_t& path) {
  // The reference record's key when one was read through the reference key path, else
  // the document's own stored key of that path. A failed read leaves the reference table
  // without a current record.
  QVTMask* main = MaskAt(1);
  const bool reference = keyMask_ != nullptr && keyMask_ != main && keyMask_->IsOpenFile() && keyMask_->GetCurrent() != 0;
  QVTMask* confirmed = reference ? keyMask_ : main;
  path = reference ? keyNumberInMask_ : keyNumber_;
  if (confirmed == nullptr || !confirmed->IsOpenFile() || KeyFieldOf(keyNumber_) == nullptr || path < 1 ||
      path > confirmed->KeyFields().KeyCount())
    return nullptr;
  return confirmed;
}

std::string QVTVerw::TypedDocumentKey() {
  // What is still in the focused field counts as typed.
  if (MaintenanceWindow* window = Window()) ControlCall(window->FocusControl(), fieldcode::kStore);
  std::int32_t path = 0;
  QVTMask* confirmed = ConfirmedKeyMask(path);
  if (confirmed == nullptr) return std::string();
  // The very bytes a read by Enter would search with, with room for the longest key.
  std::string typed(static_cast<std::size_t>(kMaskKeyBufferSize + kMaxKeyLength + 4), '\0');
  if (confirmed == MaskAt(1)) {
    const QVTMaskKey key(*confirmed, path);
    if (key.GetKey() != nullptr)
      std::memcpy(typed.data(), key.GetKey(), static_cast<std::size_t>(std::clamp(key.GetLen(), 0, kMaskKeyBufferSize)));
  } else {
    mountkey(*confirmed, KeyFieldOf(keyNumber_), typed.data());
  }
  return typed;
}

bool QVTVerw::DocumentKeyConfirmed(const std::string& typed) {
  // The focused field's text goes into its field again, over the document read anew.
  if (MaintenanceWindow* window = Window()) ControlCall(window->FocusControl(), fieldcode::kStore);
  std::int32_t path = 0;
  QVTMask* confirmed = ConfirmedKeyMask(path);
  if (confirmed == nullptr || typed.empty()) return true;
  // Compared by the table's own rule (case, numbers, dates): a key that Enter would find
  // again counts as confirmed.
  QVTDBKey* stored = confirmed->MakeOldDBKey(path);
  const int order = stored->Compare(typed.data(), 0);
  TableKeys::DeleteDBKey(stored);
  return order == 0;
}

void QVTVerw::StartDocumentEdit(int command, bool changeMode) {
  if (MaintenanceWindow* window = Window()) window->EnableTabs(false);
  LockDocumentKeys();
  SetDocumentChangeMode(changeMode);
  docLineHookPending_ = 0;
  docReferenceHookPending_ = 0;
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  if (documents != nullptr && documents->LockedDocument() != 0) {
    const long nabere = DocParameter("panabere");
    docLineHookPending_ = (nabere & kNabereExisting) != 0 ? 1 : 0;
    if (docFunction_ == FunctionNumber() && (nabere & kNabereNotOwnFunction) != 0) docLineHookPending_ = 0;
  } else if (JobField(kIdentityReference) != nullptr) {
    docReferenceHookPending_ = 1;
  }
  EnterDocumentMode(nullptr, command);
}

void QVTVerw::EnterDocumentMode(DBFieldBase* focus, int command) {
  if (GetAppMode() != verwmode::kDocument) {
    if (qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this)) documents->ShowDocumentNumber();
    SetAppMode(verwmode::kDocument);
  }
  if (command == verwcmd::kOk) {
    OnDocumentCommand(verwcmd::kOk);
    return;
  }
  MaintenanceWindow* window = Window();
  if (window != nullptr) window->SetStatusText(kTextStatusChange);
  // The head's keys are those the head answers: on to the lines (or, without lines, to
  // the close) and OK; a store key would only beep here.
  FillEntryKeys(false);
  if (!NoLines()) keys_.Add(verwcmd::kLines);
  keys_.Add(verwcmd::kOk);
  if (window != nullptr) window->ShowPageKeys(1, Keys().Commands());
  if (CurrentPage() != 1) ShowPage(1);
  pageIndex_ = 1;
  if (focus == nullptr || FocusField(focus) == nullptr) FirstEditField(1);
}

// ---- mode 4 ----

void QVTVerw::PrintDocumentIn(int command) {
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  if (documents == nullptr || documents->PrepareDocumentNumber() != kVerwResultDone) return;
  QVTMask* positions = MaskAt(2);
  documents->PrintBeleg(1, positions != nullptr && positions->BBHIsValid() ? positions->BBHGetCount() : 0, true,
                        command == kSpool, command == verwcmd::kPrintPreview);
  Refuse();
  if (DocParameter("paautook") != 0) OnDocumentCloseCommand(verwcmd::kOk);
}

int QVTVerw::OnDocumentCommand(int command) {
  if (const int taken = OnFieldCommand(command); taken != 0) return taken;
  switch (command) {
    case verwcmd::kEscape:
      if (CanClose(0) != 0)
        EndDocumentEdit(verwcmd::kEscape);
      else
        EnterDocumentMode(nullptr, verwcmd::kChange);
      return 0;
    case verwcmd::kLines:
    case verwcmd::kOk: {
      if (QVTMask* main = MaskAt(1)) Recalc(main, nullptr);
      // A new document's reference is checked by hook 50, which learns the reference
      // mask's name; a missing hook keeps the document in its head.
      if (docReferenceHookPending_ != 0) {
        if (QVTPrintDoc* document = GetMask()) {
          document->SetStringVariable(kVarTempString, GetMaskName(ReferenceMask()));
          document->Variable(kVarTempReal).real = 0;
        }
        if (RunHook(kHookReferenceList) != 0) {
          EnterDocumentMode(nullptr, verwcmd::kChange);
          return 0;
        }
      }
      docReferenceHookPending_ = 0;
      if (docLineHookPending_ != 0 || (DocParameter("panabere") & kNabereAlways) != 0) {
        if (QVTMask* positions = MaskAt(2); positions != nullptr && positions->BBHIsValid() && positions->BBHGetCount() > 0)
          positions->BBHRead(1);
        RunHook(kHookDocumentCurrent);
        docLineHookPending_ = 0;
      }
      if (command == verwcmd::kLines) {
        EnterLineItems();
        return 0;
      }
      FinishDocument(verwcmd::kOk);
      return 0;
    }
    case kSpool:
    case verwcmd::kPrint:
    case verwcmd::kPrintPreview:
      PrintDocumentIn(command);
      return 0;
    default:
      Refuse();
      EnterDocumentMode(nullptr, verwcmd::kChange);
      return 0;
  }
}

void QVTVerw::FinishDocument(int command) {
  beleg_summe();
  const int page = command == verwcmd::kEscape ? 1 : 2;
  if (AppWindowLink* window = GetAppWindow()) window->SendWindowMessage(kMsgAppShowPage, page, 0);
  pageIndex_ = page <= PageCount() ? page : 1;
  EnterDocumentClose(command);
}

// ---- mode 5 ----

void QVTVerw::EnterDocumentClose(int command) {
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  if (GetAppMode() != verwmode::kDocumentClose) {
    EnableControls(false, nullptr);
    SetAppMode(verwmode::kDocumentClose);
    if (MaintenanceWindow* window = Window()) window->SetStatusText(kTextStatusDocumentClose);
    if (documents != nullptr) documents->ShowDocumentNumber();
    const int hook = command != verwcmd::kEscape ? RunHook(kHookCheckDocument) : 0;
    if (hook <= 1) {
      if (QVTMask* main = MaskAt(1)) SetCopy(*main, 1, kDocumentCopyRules);
      UpdateControls(true);
    }
  }
  if (documents != nullptr) documents->BelegNummer();
  if (MaintenanceWindow* window = Window()) window->ShowPageKeys(pageIndex_, Keys().Commands());
  if (CurrentPage() != pageIndex_) ShowPage(pageIndex_);
}

int QVTVerw::OnDocumentCloseCommand(int command) {
  if (const int taken = OnFieldCommand(command); taken != 0) return taken;
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  switch (command) {
    case verwcmd::kEscape:
      if (CanClose(0) != 0) EndDocumentEdit(verwcmd::kEscape);
      return 0;
    case verwcmd::kLines:
      EnterDocumentClose(verwcmd::kLines);
      return 0;
    case kSpool:
    case verwcmd::kPrint:
    case verwcmd::kPrintPreview:
      PrintDocumentIn(command);
      return 0;
    case verwcmd::kOk:
      if (documents != nullptr && documents->PrintDocument() != kVerwResultCancelled) BookDocument();
      return 0;
    case kLabel:
      if (documents != nullptr) documents->RunLabelHook();
      return 0;
    case kNothing:
      return 0;
    default:
      Refuse();
      return 0;
  }
}

void QVTVerw::BookDocument() {
  RunHook(kHookDocumentSave);
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  // A store that failed was shown by the documents; the document stays in its close.
  const int stored = documents != nullptr ? documents->StoreDocument() : 0;
  AfterBooking(stored == kVerwResultDone ? stored : kVerwResultCancelled);
}

void QVTVerw::AfterBooking(int result) {
  if (result == kVerwResultCancelled)
    EnterDocumentClose(verwcmd::kEscape);
  else
    EndDocumentEdit(result);
}

void QVTVerw::EndDocumentEdit(int command) {
  if (!NoLines() && command == verwcmd::kEscape) BookLines(1, true);
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  Reset();  // also gives the document's lock and the counter free
  SetChanged(false);
  if (documents != nullptr && !documents->PendingKey().empty() && command == verwcmd::kEscape &&
      QVTMessageBox(kTextContinue, kMbYesNo | kMbIconInformation, BaseWindow()) != kIdYes)
    documents->SetPendingKey(CString());
  SetDocumentChangeMode(false);
  docLineHookPending_ = 0;
  docReferenceHookPending_ = 0;
  UnlockDocumentKeys();
  if (MaintenanceWindow* window = Window()) window->EnableTabs(true);
  StartKeyEntry();
}

// ---- the document's key while it is edited ----

void QVTVerw::LockDocumentKeys() {
  auto lock = [this](DField* field, std::uint8_t& locked) {
    CPrintControl* item = field != nullptr ? FindControlItem(field) : nullptr;
    if (item == nullptr || AsEditItem(item) == nullptr) return;
    item->ResetFlag(kItemEditable);
    ControlCall(item->GetBoundControl(), fieldcode::kLock);
    locked = 1;
  };
  lock(KeyFieldOf(1), docNumberFieldLocked_);
  lock(ReferenceKeyField(), referenceFieldLocked_);
}

void QVTVerw::UnlockDocumentKeys() {
  auto unlock = [this](DField* field, std::uint8_t& locked) {
    if (locked == 0) return;
    locked = 0;
    CPrintControl* item = field != nullptr ? FindControlItem(field) : nullptr;
    if (item == nullptr) return;
    item->SetFlag(kItemEditable);
    ControlCall(item->GetBoundControl(), fieldcode::kUnlock);
  };
  unlock(KeyFieldOf(1), docNumberFieldLocked_);
  unlock(ReferenceKeyField(), referenceFieldLocked_);
}

// ---- the reference record ----

DField* QVTVerw::ReferenceKeyField() {
  QVTMask* main = MaskAt(1);
  if (NoReferenceFlag() || main == nullptr || !main->IsOpenFile()) return nullptr;
  const std::int32_t own = main->GetMainKeys();
  return own > 0 ? KeyFieldOf(own + 1) : nullptr;
}

QVTMask* QVTVerw::ReferenceMask() {
  DField* key = ReferenceKeyField();
  auto* mask = key != nullptr ? dynamic_cast<QVTMask*>(key->GetFp()) : nullptr;
  return mask != MaskAt(1) ? mask : nullptr;
}

void QVTVerw::ReadReference() {
  QVTMask* reference = ReferenceMask();
  DField* key = ReferenceKeyField();
  if (reference == nullptr || key == nullptr || !reference->IsOpenFile()) return;
  if (reference->Read(1, key, 0) != 0) reference->clearbuf();
}

// ---- system fields ----

void QVTVerw::SetSystemValue(const char* symbol, const CString& value) {
  std::int32_t place = 0;
  std::int32_t index = 0;
  if (DField* field = FindAppSymbol(symbol, 0, &place, &index)) field->Copy(value.c_str());
}

CString QVTVerw::SystemValue(const char* symbol) {
  std::int32_t place = 0;
  std::int32_t index = 0;
  DField* field = FindAppSymbol(symbol, 0, &place, &index);
  return field != nullptr && field->GetData() != nullptr ? CString(field->GetData()) : CString();
}

// ---- reversal and delete ----

void QVTVerw::ClearHeadLineCount() {
  // The head's line count is its first field; a head whose first field is its number
  // keeps it, or the reversal would be booked under another number.
  QVTMask* main = MaskAt(1);
  if (main == nullptr || main->FieldCount() < 1 || main->KeyFields().IsKeyField(main->FieldAt(1)) != 0) return;
  main->FieldAt(1)->Copy("0");
}

int QVTVerw::StornoDocument() {
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  QVTMask* main = MaskAt(1);
  if (documents == nullptr || main == nullptr) return 0;
  ClearHeadLineCount();
  SetReversal(true);
  if (documents->PrepareDocumentNumber() != kVerwResultDone) {
    bn_unlock();
    SetReversal(false);
    return kVerwResultCancelled;
  }
  const int stored = documents->StoreDocument();
  bn_unlock();
  SetReversal(false);
  return stored;
}

int QVTVerw::DeleteDocument() {
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  QVTMask* main = MaskAt(1);
  if (documents == nullptr || main == nullptr) return kVerwResultCancelled;
  const CString number = documents->DocumentNumber();
  ClearHeadLineCount();
  const bool reverse = QVTMessageBox(kTextReverseFirst, kMbYesNo | kMbIconInformation, BaseWindow()) == kIdYes;
  SetSystemValue("__loeschen", "1");
  if (reverse) {
    SetReversal(true);
    // A cancelled number or a failed reversal deletes nothing: a deleted document whose
    // booking stays would leave the books wrong.
    const bool booked = documents->PrepareDocumentNumber() == kVerwResultDone && documents->StoreDocument() == kVerwResultDone;
    bn_unlock();
    SetReversal(false);
    if (!booked) {
      SetSystemValue("__loeschen", "0");
      QVTMessageBox(kTextReversalFailed, kMbIconExclamation, BaseWindow());
      return kVerwResultCancelled;
    }
  }
  if (NoLines()) {
    main->Delete();
  } else {
    BookLines(1, true);
    DeleteX(number.c_str(), 2);
  }
  SetSystemValue("__loeschen", "0");
  return 0;
}
