// Documents in the record maintenance: the checks before a stored document is changed
// and its reversal, mode 4 (the document's head) and mode 5 (closing: print, spool,
// book), deleting with reversal. The documents themselves (numbers, lines, storing,
// printing) are the documents library's, reached through OperationsOf; without them a
// document command beeps.
#include <cstdlib>
#include <string>
#include <string_view>

#include "Qvt/app/documents/document_operations.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"

namespace {

constexpr std::int32_t kHookCheckDocument = 10;
constexpr std::int32_t kHookDocumentSave = 46;
constexpr std::int32_t kHookDocumentCurrent = 48;
constexpr std::int32_t kHookDocumentLabel = 60;
constexpr std::int32_t kHookReferenceList = 50;
constexpr std::int32_t kHookTakeOverCheck = 7;
constexpr std::int32_t kHookTakeOverWrite = 8;
constexpr std::int32_t kHookTakeOverFinish = 9;
constexpr std::int32_t kHookAutoPositions = 37;
constexpr int kMessageTakeOverFull = 26;
constexpr int kErrorNotDocuments = -2;
constexpr int kErrorKeyTooLong = -3;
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
constexpr int kSpool = 158;
constexpr int kLabel = 167;
constexpr int kNothing = 178;

constexpr const char* kTextContinue = "Bearbeitung fortsetzen ?";
constexpr const char* kTextReverseFirst = "Beleg vorher stornieren ?";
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

bool QVTVerw::StartDocumentChange(int command) {
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  QVTMask* main = MaskAt(1);
  if (documents == nullptr || main == nullptr) return false;
  const bool locked = documents->LockedDocument() != 0;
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
  }
  SetCopy(*main, 1, kDocumentCopyRules);
  EnableControls(false, nullptr);
  documents->LoadDocumentLines();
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

void QVTVerw::StartDocumentEdit(int command, bool changeMode) {
  if (MaintenanceWindow* window = Window()) window->EnableTabs(false);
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
  FillEntryKeys(true);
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
      // A new document's reference is checked by hook 50; a missing hook keeps the
      // document in its head.
      if (docReferenceHookPending_ != 0 && RunHook(kHookReferenceList) != 0) {
        EnterDocumentMode(nullptr, verwcmd::kChange);
        return 0;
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
  if (MaintenanceWindow* window = Window()) window->EnableTabs(true);
  StartKeyEntry();
}

// ---- reversal and delete ----

int QVTVerw::StornoDocument() {
  qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this);
  QVTMask* main = MaskAt(1);
  if (documents == nullptr || main == nullptr) return 0;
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
  const bool reverse = QVTMessageBox(kTextReverseFirst, kMbYesNo | kMbIconInformation, BaseWindow()) == kIdYes;
  if (reverse) {
    SetReversal(true);
    // A cancelled number or a failed reversal deletes nothing: a deleted document whose
    // booking stays would leave the books wrong.
    const bool booked = documents->PrepareDocumentNumber() == kVerwResultDone && documents->StoreDocument() == kVerwResultDone;
    bn_unlock();
    SetReversal(false);
    if (!booked) {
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
  return 0;
}

// ---- taking lines over ----

int QVTVerw::LoadOtherDocumentLines(QVTVerw& other, bool silent) {
  QVTMask* main = MaskAt(1);
  QVTMask* otherMain = other.MaskAt(1);
  QVTMask* positions = MaskAt(2);
  qvtdocs::DocumentOperations* otherDocuments = qvtdocs::OperationsOf(other);
  if (main == nullptr || otherMain == nullptr || positions == nullptr || !positions->BBHIsValid()) return -1;
  int otherFunction = otherDocuments != nullptr ? otherDocuments->HeadFunction() : 0;
  if (AppKind() == verwkind::kOther) otherFunction = 1;
  const long kind = DocParameter("pabelegart");
  if ((kind & kKindRestricted) != 0 && otherFunction != (kind & 0x0F) && otherFunction != FunctionNumber()) {
    if (!silent) ShowNumbered(kMessageWrongFunction);
    return -1;
  }
  if (RunHook(kHookTakeOverCheck) != 0) return kVerwResultCancelled;
  const int before = positions->BBHGetCount();
  // The other document's chain is read through this document's head, put back after.
  const std::int64_t ownLink = main->GetRecordLink();
  main->SetRecordLink(otherMain->GetRecordLink());
  const int last = ReadX(before, 1);
  main->SetRecordLink(ownLink);
  if (last < 0) {
    positions->BBHSetCount(before);
    if (!silent) ShowNumbered(kMessageTakeOverFull);
    return -1;
  }
  positions->BBHSetCount(last);
  if (!silent) BookLines(before + 1, false);
  RunHook(kHookTakeOverWrite);
  RunHook(kHookTakeOverFinish);
  if (positions->BBHGetCount() > before) positions->BBHRead(before + 1);
  if (DocParameter("paposcount") != 0 && otherFunction != FunctionNumber()) RunHook(kHookAutoPositions);
  return 0;
}

int QVTVerw::DVAppBelegLoad(SString& text) {
  QVTVerw* other = subMaintenance_;
  if (other == nullptr) return 1;
  QVTMask* otherMain = other->MaskAt(1);
  if (otherMain == nullptr || !otherMain->IsOpenFile() || AppKind() != verwkind::kDocuments) return kErrorNotDocuments;
  DField* key = otherMain->KeyFields().KeyCount() > 0 ? otherMain->KeyFields().GetKeyField(*otherMain, 1) : nullptr;
  const std::string_view wanted = text.View();
  // A text longer than the key is refused, not written past it.
  if (key == nullptr || wanted.size() > static_cast<std::size_t>(key->GetLa())) return kErrorKeyTooLong;
  key->DBFieldBase::Copy(std::string(wanted).c_str());
  if (const int read = otherMain->Read(1, key, 0); read != 0) return read;
  return LoadOtherDocumentLines(*other, true);
}
