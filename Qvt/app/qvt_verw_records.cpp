// Record entry of plain applications: reading by key and browsing in key entry, the
// change under the record's lock, saving and deleting. Documents (kind 2) and line items
// take their own ways at the points their sections name.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Qvt/app/document_operations.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/base/text_fields.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/qvtdbkey.h"

namespace {

constexpr std::int32_t kHookAfterLoad = 1;
constexpr std::int32_t kHookBeforeDelete = 2;
constexpr std::int32_t kHookBeforeSave = 3;
constexpr std::int32_t kHookOnInitRecord = 11;
constexpr std::int32_t kHookOnDuplicate = 69;
constexpr std::int32_t kHookOnDuplicateAuto = 70;  // the designer's generated part
constexpr std::int32_t kCopyOnRead = 384;
constexpr std::int32_t kIdentitySaved = 42;  // the field that marks a saved record
constexpr std::int32_t kIdentityOrderNumber = 44;
constexpr std::int32_t kFileCounter = 23;  // the file set's counter mask
constexpr std::int32_t kHookBeforeLinesSaved = 48;  // @OnBelegAkt
constexpr std::int32_t kLinesHookFlag = 2;  // of "panabere"
constexpr int kMessageDocumentNotFound = 24;
constexpr int kMessageLinesFull = 26;
constexpr int kMessageKeyTaken = 57;
constexpr int kMessageOrderGroupEmpty = 61;
constexpr int kMessageOrderCounterMissing = 62;

constexpr const char* kTextNotFound = "%s : nicht gefunden. Freie Eingabe ? ";
constexpr const char* kTextCannotSave = "Speichern nicht m\xF6glich !";
constexpr const char* kTextKeyMissing = "Bitte zuerst den Schl\xFCssel eingeben !";
constexpr const char* kTextKeyTaken = "Speichern nicht m\xF6glich !\nPrim\xE4rschl\xFCssel bereits vergeben !";
constexpr const char* kTextKeyChanged = "%.18s/%.18s: Schl\xFCssel ge\xE4ndert ! Duplizieren ?";
constexpr const char* kTextAutomatic = "AUTOMATISCH";
constexpr const char* kTextDeleteRecord = "Satz l\xF6schen ?";

CString Trim(const char* text) {
  CString value = text != nullptr ? text : "";
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// A document parameter as a whole number; 0 when the application has none.
long ParameterNumber(const QVTVerw& app, const char* symbol) {
  const DField* field = app.DocumentParameter(symbol);
  return field != nullptr && field->GetData() != nullptr ? std::atol(field->GetData()) : 0;
}

// The number of field in mask; 0 for a field of another mask.
std::int32_t FieldIndexIn(const QVTMask& mask, const DField* field) {
  for (std::int32_t n = 1; n <= mask.FieldCount(); ++n)
    if (mask.FieldAt(n) == field) return n;
  return 0;
}

// The field of mask in front of field; null for the first or a field of another mask.
DField* FieldBefore(const QVTMask& mask, const DField* field) {
  for (std::int32_t n = 2; n <= mask.FieldCount(); ++n)
    if (mask.FieldAt(n) == field) return mask.FieldAt(n - 1);
  return nullptr;
}

// Whether key is the stored key in key path of mask's current record.
bool IsKeyOfCurrent(QVTMask& mask, std::int32_t path, const QVTMaskKey& key) {
  const char* bytes = key.GetKey();
  if (bytes == nullptr || path < 1) return false;
  QVTDBKey* stored = mask.MakeOldDBKey(path);
  const bool same = stored->Compare(bytes + key.PrefixLength(), 0) == 0;
  QVTMask::DeleteDBKey(stored);
  return same;
}

}  // namespace

DField* QVTVerw::KeyFieldOf(std::int32_t n) {
  QVTMask* main = MaskAt(1);
  if (main == nullptr || !main->IsOpenFile() || n < 1 || n > main->KeyFields().KeyCount()) return nullptr;
  return main->KeyFields().GetKeyField(*main, n);
}

// ---- reading ----

void QVTVerw::ReadByKey() {
  QVTMask* main = MaskAt(1);
  if (main == nullptr || !main->IsOpenFile() || KeyFieldOf(keyNumber_) == nullptr) {
    Refuse();
    return;
  }
  if (keyMask_ != nullptr && keyMask_ != main) {
    // A reference for a new document, or another one for the document read: the
    // reference mask reads the key typed into the main mask's reference key field.
    if (!keyMask_->IsOpenFile()) {
      Refuse();
      return;
    }
    searchKey_ = std::make_unique<QVTMaskKey>(*main, keyNumber_);  // the text of a question
    AfterRead(keyMask_->Read(keyNumberInMask_, KeyFieldOf(keyNumber_), 0), 1);
    return;
  }
  keyMask_ = main;
  auto key = std::make_unique<QVTMaskKey>(*main, keyNumberInMask_);
  // The key of the record shown, entered again: that record, not the first of the key.
  // The record shown is the table's current one, whose stored key counts (a save under a
  // changed key shows another record than the one last searched).
  if ((recordState_ == 2 || recordState_ == 3) && main->GetCurrent() != 0 && IsKeyOfCurrent(*main, keyNumberInMask_, *key))
    key->SetPosition(main->GetCurrent());
  searchKey_ = std::move(key);
  AfterRead(main->Read(keyNumberInMask_, *searchKey_), 1);
}

void QVTVerw::ReadNextRecord() {
  if ((recordState_ != 2 && recordState_ != 3) || keyMask_ == nullptr) {
    Refuse();
    return;
  }
  AfterRead(keyMask_->ReadNext(), 0);
}

void QVTVerw::ReadPreviousRecord() {
  if ((recordState_ != 2 && recordState_ != 3) || keyMask_ == nullptr) {
    Refuse();
    return;
  }
  AfterRead(keyMask_->ReadLast(), 0);
}

void QVTVerw::AfterRead(int result, int origin) {
  if (GetAppMode() != verwmode::kKeyEditor && hasPositions_ != 0) {
    if (QVTMask* positions = MaskAt(2); positions != nullptr && positions->BBHIsValid()) {
      positions->BBHClear();
      ClearLineRows();
    }
  }
  recordState_ = 0;
  if (result != 0)
    RecordNotFound(origin);
  else
    RecordFound();
  RunHook(kHookAfterLoad);
  SetChanged(false);
}

void QVTVerw::RecordFound() {
  recordState_ = 2;
  QVTMask* main = MaskAt(1);
  if (AppKind() == verwkind::kDocuments && main != nullptr && keyMask_ == main) {
    // The document read is the one worked on, under the number it was read as.
    // The document's function is its head's kind (field 4).
    docFunction_ = main->GetJobA();
    if (qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this)) {
      documents->SetLockedDocument(main->GetCurrent());
      DField* number = KeyFieldOf(1);
      documents->SetSourceNumber(Trim(number != nullptr ? number->GetData() : ""));
    }
    ReadReference();
  } else if (AppKind() == verwkind::kDocuments && main != nullptr && keyMask_ != nullptr) {
    // Read through the reference mask: a document for that reference is prepared.
    LoadPresetsAndAutoKey();
    SetCopy(*main, 1, 0);
  }
  if (main != nullptr) SetCopy(*main, 1, kCopyOnRead);
  FlushControlRefresh();
  const int initialised = RunHook(kHookOnInitRecord);
  FlushControlRefresh();
  // A document the hook marks is edited without the checks and the lock of a read one.
  if (AppKind() == verwkind::kDocuments && initialised > 1) recordState_ = 3;
  UpdateControls(true);
  StartKeyEntry();
}

void QVTVerw::RecordNotFound(int origin) {
  QVTMask* main = MaskAt(1);
  if (origin != 1 || main == nullptr) {
    if (origin == 0) {
      RunHook(kHookAfterLoad);
      Refuse();
    }
    RestartEntry(AppKind(), FunctionNumber());
    return;
  }
  if (AppKind() == verwkind::kDocuments && keyMask_ == main) {
    // A document number that is not stored: no free entry under a typed number. The
    // failed read emptied the key field; the message names the number looked for.
    ShowNumbered(kMessageDocumentNotFound, Trim(searchKey_ != nullptr ? searchKey_->GetKey() : ""));
    RestartEntry(AppKind(), FunctionNumber());
    return;
  }
  bool freeEntry = keyNumber_ == 1;
  if (AppKind() == verwkind::kDocuments) {
    // Documents ask, unless the function forbids free entry ("pafksperren").
    const DField* locked = DocumentParameter("pafksperren");
    const bool forbidden = locked != nullptr && locked->GetData() != nullptr && std::atoi(locked->GetData()) != 0;
    freeEntry = false;
    if (!forbidden && searchKey_ != nullptr) {
      Refuse();
      char question[512];
      std::snprintf(question, sizeof question, kTextNotFound, Trim(searchKey_->GetKey()).c_str());
      freeEntry = QVTMessageBox(question, kMbYesNo | kMbIconInformation, BaseWindow()) == kIdYes;
    }
  }
  const std::int32_t kept = keyNumber_;
  Reset();
  keyNumber_ = kept;
  keyNumberInMask_ = kept;
  if (freeEntry && searchKey_ != nullptr) {
    if (AppKind() == verwkind::kDocuments) docFunction_ = FunctionNumber();
    recordState_ = 1;
    keyField_ = KeyFieldOf(keyNumber_);
    DField* lastKeyPart = keyField_ != nullptr ? searchKey_->Key2Fields(keyField_, kKeyFieldFlag) : nullptr;
    if (AppKind() == verwkind::kDocuments) {
      SetCopy(*main, 1, 0);
    } else {
      // The key parts keep what was typed; the copy rules fill the fields behind them.
      const std::int32_t last = lastKeyPart != nullptr ? FieldIndexIn(*main, lastKeyPart) : 0;
      SetCopy(*main, last + 1, 0);
      Recalc(main, nullptr);
    }
    UpdateControls(true);
  }
  StartKeyEntry();
}

// ---- change and entry ----

bool QVTVerw::AutoKeyApplies() {
  const DField* counter = FileParameter("dpbelegnr");
  DField* first = KeyFieldOf(1);
  return recordState_ == 1 && counter != nullptr && counter->GetData() != nullptr && std::atol(counter->GetData()) > 0 &&
         first != nullptr && first->GetTy() == 0 && first->GetData() != nullptr && std::atol(first->GetData()) == 0;
}

void QVTVerw::LoadPresetsAndAutoKey() {
  LoadPresets();
  if (AppKind() != verwkind::kDocuments && AutoKeyApplies()) KeyFieldOf(1)->DBFieldBase::Copy(kTextAutomatic);
}

void QVTVerw::StartEdit(int command) {
  QVTMask* main = MaskAt(1);
  if (recordState_ == 0 || recordState_ == 1) LoadPresetsAndAutoKey();
  if (AppKind() == verwkind::kDocuments && main != nullptr && (recordState_ != 0 || NoReferenceFlag())) {
    if (!ArticleMaskPresent()) return;
    if (recordState_ == 2) {
      if (!StartDocumentChange(command)) {
        Refuse();
        if (lockState_ == -1) RestartEntry(AppKind(), FunctionNumber());
      }
      return;
    }
    if (recordState_ == 0) {  // a new document without a reference record
      Recalc(main, nullptr);
      SetCopy(*main, 1, kCopyOnRead);
    }
    if (recordState_ != 3) docFunction_ = FunctionNumber();  // a marked document keeps its own
    EnableControls(false, nullptr);
    if (qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this)) documents->LoadDocumentLines();
    StartDocumentEdit(command, false);
    return;
  }
  bool refused = main == nullptr || recordState_ == 0;
  if (!refused && (recordState_ == 2 || recordState_ == 3)) {
    lockState_ = main->LoopLock(1);
    SetChanged(false);
    refused = lockState_ != 0;
  }
  if (refused) {
    Refuse();
    if (lockState_ == -1) RestartEntry(AppKind(), FunctionNumber());
    return;
  }
  EnableControls(false, nullptr);
  StartDataEntry();
}

void QVTVerw::StartDataEntry() {
  MaintenanceWindow* window = Window();
  if (window != nullptr) window->EnableTabs(false);
  LoadRecordLines();
  EnterEditMode(nullptr, 1);
}

void QVTVerw::LoadRecordLines() {
  if (QVTMask* main = MaskAt(1)) SetCopy(*main, 1, kCopyOnRead);
  QVTMask* positions = hasPositions_ != 0 ? MaskAt(2) : nullptr;
  if (recordState_ == 2 && positions != nullptr && positions->BBHIsValid()) {
    if (positions->BBHGetCount() == 0) {
      const int last = ReadX(0, 0);
      positions->BBHSetCount(last < 0 ? 0 : last);
      if (last < 0) ShowNumbered(kMessageLinesFull);
    }
    if (fullAccess_ != 0 && positions->BBHGetCount() > 0 && (ParameterNumber(*this, "panabere") & kLinesHookFlag) != 0) {
      positions->BBHRead(1);
      RunHook(kHookBeforeLinesSaved);
    }
  }
  SetChanged(false);
}

void QVTVerw::EnterEditMode(DBFieldBase* field, int page) {
  MaintenanceWindow* window = Window();
  if (GetAppMode() != verwmode::kDataEntry) {
    EnableControls(false, nullptr);
    if (window != nullptr) window->SetStatusText(recordState_ == 2 ? kTextStatusChange : kTextStatusEntry);
    SetAppMode(verwmode::kDataEntry);
  }
  FillEntryKeys(recordState_ == 2 ? MainRights().mayChange : MainRights().mayEnter);
  if (window != nullptr) window->ShowPageKeys(page, keys_.Commands());
  if (CurrentPage() != page) ShowPage(page);
  pageIndex_ = page;
  if (field == nullptr || FocusField(field) == nullptr) FirstEditField(page);
}

// ---- saving ----

int QVTVerw::SaveRecord() {
  QVTMask* main = MaskAt(1);
  if (main == nullptr || !main->IsOpenFile()) {
    Refuse();
    return 0;
  }
  pageIndex_ = 1;
  if (AppWindowLink* window = GetAppWindow()) window->SendWindowMessage(kMsgAppShowPage, 1, 0);
  OnSaveBegin();
  bool asNew = recordState_ != 2;
  const bool keyChanged = recordState_ == 2 && main->KeyChange(1) != 0;
  if (keyChanged) {
    if (fullAccess_ == 0) {
      Refuse();
      return 0;
    }
    char question[256];
    std::snprintf(question, sizeof question, kTextKeyChanged, Trim(searchKey_ != nullptr ? searchKey_->GetKey() : "").c_str(),
                  Trim(KeyFieldOf(1) != nullptr ? KeyFieldOf(1)->GetData() : "").c_str());
    if (QVTMessageBox(question, kMbYesNo | kMbIconInformation, BaseWindow()) != kIdYes) return 0;
    if (hasPositions_ != 0)
      if (QVTMask* positions = MaskAt(2)) positions->clearlink(0);
    main->UnLockCurrent();
    asNew = true;
  }
  if (AutoKeyApplies()) {
    // The number is taken before the checks: a save refused later keeps it in the key
    // field, and the next try saves under it; no number is handed out twice.
    dp_update(main);
    const DField* counter = FileParameter("dpbelegnr");
    KeyFieldOf(1)->Copy(static_cast<double>(counter != nullptr && counter->GetData() != nullptr ? std::atol(counter->GetData()) : 0));
  }
  // A new record under an empty key could never be read by its key again.
  if (DField* key = KeyFieldOf(1); asNew && key != nullptr && key->IsEmpty()) {
    QVTMessageBox(kTextKeyMissing, kMbIconExclamation, BaseWindow());
    return 0;
  }
  if (asNew && main->IsUniq() == 0) {
    ShowNumbered(kMessageKeyTaken, Trim(KeyFieldOf(1) != nullptr ? KeyFieldOf(1)->GetData() : ""));
    return 0;
  }
  if (!FillOrderNumber()) return 0;
  const int hook = RunHook(kHookBeforeSave);
  if (hook != -1 && hook <= 0) {
    QVTMessageBox(kTextCannotSave, kMbIconExclamation, BaseWindow());
    return 0;
  }
  if (fullAccess_ != 0 && hasPositions_ != 0) {
    QVTMask* positions = MaskAt(2);
    const std::int32_t lines = positions != nullptr && positions->BBHIsValid() ? positions->BBHGetCount() : 0;
    if (lines > 0 && (ParameterNumber(*this, "panabere") & kLinesHookFlag) != 0) {
      positions->BBHRead(1);  // line 1 is the current one for the hook
      RunHook(kHookBeforeLinesSaved);
    }
    // The record and its lines; a chain that was not read whole is not stored.
    try {
      if (WriteX(lines) != 0) {
        QVTMessageBox(kTextCannotSave, kMbIconExclamation, BaseWindow());
        return 0;
      }
    } catch (const QVTError& error) {
      QVTMessageBox((std::string(kTextCannotSave) + "\n" + error.what()).c_str(), kMbIconExclamation, BaseWindow());
      return 0;
    }
  }
  if (DField* saved = JobField(kIdentitySaved)) saved->Copy("1");
  if (keyChanged) {
    RunHook(kHookOnDuplicateAuto);
    RunHook(kHookOnDuplicate);
  }
  // A new record: the table forgets its current record, the fields stay. A changed key
  // kept as a copy leaves the table on the record copied: the write stores the copy as a
  // new record and runs the table definition's own duplicate hooks first.
  if (asNew && !keyChanged) main->File()->Invalidate();
  std::int64_t position = 0;
  // The write is synchronous: the record is read back only after it is complete.
  if (main->Write(&position) != 0) {
    QVTMessageBox(kTextCannotSave, kMbIconExclamation, BaseWindow());
    return 0;
  }
  lockState_ = 0;
  if (position == 0) position = main->GetCurrent();
  const int read = main->DRead(&position, 0);
  if (read == 0) main->ReadKeyPath(keyNumber_);
  AfterRead(read, 1);
  return 1;
}

bool QVTVerw::FillOrderNumber() {
  DField* order = JobField(kIdentityOrderNumber);
  QVTMask* counter = RoleMask(kFileCounter);
  if (ParameterNumber(*this, "paauftragnr") == 0 || order == nullptr || counter == nullptr) return true;
  // The number counts per group: the field in front of the order number names it.
  QVTMask* main = MaskAt(1);
  DField* group = main != nullptr ? FieldBefore(*main, order) : nullptr;
  if (group == nullptr || Trim(group->GetData()).empty()) {
    ShowNumbered(kMessageOrderGroupEmpty);
    return false;
  }
  if (!Trim(order->GetData()).empty() && std::atol(order->GetData()) != 0) return true;
  const char* next = counter->ReadCounter(1, group);
  if (next == nullptr) {
    ShowNumbered(kMessageOrderCounterMissing, Trim(group->GetData()));
    return false;
  }
  order->Copy(static_cast<double>(std::atol(next)));
  std::string text = order->GetData();
  fillnull(text.data());
  order->DBFieldBase::Copy(text.c_str());
  return true;
}

// ---- deleting ----

void QVTVerw::DeleteRecord() {
  QVTMask* main = MaskAt(1);
  if (main == nullptr || recordState_ != 2 || lockState_ != 0 ||
      (AppKind() == verwkind::kDocuments && (!DocumentLockedForFunction() || keyMask_ != main))) {
    Refuse();
    return;
  }
  lockState_ = main->LoopLock(1);
  if (lockState_ != 0 || fullAccess_ == 0) {
    Refuse();
    return;
  }
  if (AppKind() == verwkind::kDocuments) {
    if (qvtdocs::DocumentOperations* documents = qvtdocs::OperationsOf(*this)) documents->LoadDocumentLines();
  } else {
    LoadRecordLines();
  }
  const int hook = RunHook(kHookBeforeDelete);
  const bool confirmed = hook == -1 ? QVTMessageBox(kTextDeleteRecord, kMbYesNo | kMbIconInformation, BaseWindow()) == kIdYes
                                    : hook != 0;
  if (!confirmed) {
    main->UnLockCurrent();
    return;
  }
  if (AppKind() == verwkind::kDocuments) {
    if (DeleteDocument() != 0) {
      main->UnLockCurrent();
      return;
    }
  } else if (hasPositions_ != 0) {
    DeleteX(nullptr, 2);
  } else {
    main->Delete();
  }
  RestartEntry(AppKind(), FunctionNumber());
}

// ---- the modes of scripts ----

int QVTVerw::OnChangeCommand(int command) {
  if (OnFieldCommand(command) != 0) return 1;
  QVTMask* main = MaskAt(1);
  switch (command) {
    case 135:
    case verwcmd::kStore: {
      const int hook = lockState_ == 0 ? RunHook(kHookBeforeSave) : 0;
      if (main == nullptr || lockState_ != 0 || (hook != -1 && hook <= 0) || main->Write() != 0) {
        QVTMessageBox(kTextCannotSave, kMbIconExclamation, BaseWindow());
        return 1;
      }
      SetChanged(false);
      // Saved: the change ends as with Escape, the caller gets the record.
      if (lockState_ == 0) lockState_ = -1;
      EndForCaller(kVerwResultDone);
      return 1;
    }
    case verwcmd::kPrint:
    case verwcmd::kPrintPreview:
      PrintWithDefaultForm(command == verwcmd::kPrintPreview);
      return 1;
    case verwcmd::kEscape:
      if (lockState_ == 0) lockState_ = -1;  // the change for the script has ended
      EndForCaller(kVerwResultCancelled);
      return 1;
    default:
      Refuse();
      return 1;
  }
}

int QVTVerw::OnScriptEntryCommand(int command) {
  if (OnFieldCommand(command) != 0) return 1;
  QVTMask* main = MaskAt(1);
  switch (command) {
    case 135:
    case verwcmd::kStore: {
      if (main == nullptr || !main->IsOpenFile()) {
        Refuse();
        return 1;
      }
      if (main->IsUniq() == 0) {
        Refuse();
        QVTMessageBox(kTextKeyTaken, kMbIconExclamation, BaseWindow());
        return 1;
      }
      main->File()->Invalidate();  // always a new record
      std::int64_t position = 0;
      if (main->Write(&position) != 0) {
        QVTMessageBox(kTextCannotSave, kMbIconExclamation, BaseWindow());
        return 1;
      }
      if (callerApp_ != nullptr) {
        callerApp_->PushRecordLink(position != 0 ? position : main->GetCurrent());
        callerApp_->Release();
        callerApp_ = nullptr;
      }
      SetChanged(false);
      if (HasWaiter()) wait_->Release(kVerwResultDone);
      return 1;
    }
    case verwcmd::kPrint:
    case verwcmd::kPrintPreview:
      PrintWithDefaultForm(command == verwcmd::kPrintPreview);
      return 1;
    case verwcmd::kEscape:
      // The script ends the maintenance when it releases it; the window stays meanwhile.
      if (HasWaiter()) wait_->Release(kVerwResultCancelled);
      return 1;
    default:
      Refuse();
      return 1;
  }
}
