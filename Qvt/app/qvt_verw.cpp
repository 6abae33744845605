// The record maintenance's construction, start operations, function choice, restart and
// closing. The command dispatch and the function keys are in qvt_verw_modes.cpp.
#include "Qvt/app/qvt_verw.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Qvt/app/document_operations.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/store_unit.h"

namespace {

constexpr std::int32_t kFirstFurtherMask = 5;

}  // namespace

MaintenanceWindow::~MaintenanceWindow() = default;

// ---- CommandKeys ----

void CommandKeys::Add(int command) {
  Remove(command);
  commands_.push_back(command);
}

void CommandKeys::Remove(int command) { std::erase(commands_, command); }

bool CommandKeys::Has(int command) const {
  return std::find(commands_.begin(), commands_.end(), command) != commands_.end();
}

// ---- MaintenanceWait ----

void MaintenanceWait::Expect() {
  std::lock_guard hold(mutex_);
  ++expected_;
}

int MaintenanceWait::Wait() {
  std::unique_lock hold(mutex_);
  released_.wait(hold, [&] { return cancelled_ || !answers_.empty(); });
  if (answers_.empty()) return kVerwResultCancelled;
  const int answer = answers_.front();
  answers_.erase(answers_.begin());
  return answer;
}

void MaintenanceWait::Release(int answer) {
  {
    std::lock_guard hold(mutex_);
    answers_.push_back(answer);
    if (expected_ > 0) --expected_;
  }
  released_.notify_one();
}

void MaintenanceWait::CancelAll() {
  {
    std::lock_guard hold(mutex_);
    cancelled_ = true;
  }
  released_.notify_all();
}

bool MaintenanceWait::IsHeld() const {
  std::lock_guard hold(mutex_);
  return expected_ > 0 && !cancelled_;
}

// ---- construction ----

QVTVerw::QVTVerw(const AppRecord& job) : QVTApp(job), storesSeen_(qvtdb::StoreUnit::CommittedStores()) {
  SetMode(verwkind::kPlain);
  State().SetFunction(-1);
}

QVTVerw::QVTVerw() : storesSeen_(qvtdb::StoreUnit::CommittedStores()) {
  SetMode(verwkind::kPlain);
  State().SetFunction(-1);
}

QVTVerw::~QVTVerw() {
  script_.DropInfoLists();
  called_.DropAll();
  if (wait_ != nullptr) wait_->CancelAll();
  if (record_.callerApp != nullptr) record_.callerApp->Release();
}

bool QVTVerw::OpenApp(const CString& name, bool design) {
  const bool opened = QVTApp::OpenApp(name, design);
  record_.hasPositions = Files().MaskAt(2) != nullptr ? 1 : 0;
  return opened;
}

MaintenanceWait& QVTVerw::Waiting() {
  if (wait_ == nullptr) wait_ = std::make_unique<MaintenanceWait>();
  return *wait_;
}

MaintenanceWindow* QVTVerw::Window() const {
  AppWindowLink* window = GetAppWindow();
  return window != nullptr ? window->AsMaintenanceWindow() : nullptr;
}

void QVTVerw::Refuse() {
  if (RunningAppShell* shell = GetRunningAppShell()) shell->Beep();
}

void QVTVerw::ShowNumbered(int n, const CString& argument) {
  if (RunningAppShell* shell = GetRunningAppShell()) shell->ShowNumberedMessage(n, argument);
}

MainMaskRights QVTVerw::MainRights() const {
  MainMaskRights rights;
  if (QVTMask* main = Files().MaskAt(1)) {
    rights.kind = main->GetFileType();
    rights.mayEnter = main->mayEnter != 0;
    rights.mayChange = main->mayChange != 0;
    rights.mayDelete = main->mayDelete != 0;
  }
  return rights;
}

CString QVTVerw::GetMaskName(QVTMask* mask) {
  for (std::int32_t place = 1; place <= Files().PlaceCount(); ++place) {
    if (Files().MaskAt(place) != mask || mask == nullptr) continue;
    const CString& alias = Files().Alias(place);
    if (!alias.empty()) return alias;
    break;
  }
  return mask != nullptr ? CString(mask->GetTitle()) : CString();
}

// ---- start operations ----

void QVTVerw::StoreStart(int resultCode, QVTMaskKey* key, QVTApp* callerApp, AppWindowLink* callerWindow,
                         void* shellApp) {
  resultCode_ = resultCode;
  callerKey_.reset(key);
  if (callerApp != nullptr) callerApp->AddRef();  // kept until the result is handed over
  if (record_.callerApp != nullptr) record_.callerApp->Release();
  record_.callerApp = callerApp;
  callerWindow_ = callerWindow;
  record_.shellApp = shellApp;
  if (callerWindow_ != nullptr) callerWindow_->EnableWindow(false);
}

void QVTVerw::StartVerwalten(int resultCode, QVTMaskKey* key, QVTApp* callerApp, AppWindowLink* callerWindow,
                             void* shellApp) {
  StoreStart(resultCode, key, callerApp, callerWindow, shellApp);
  MaintenanceWindow* window = Window();
  const std::int32_t kind = MainRights().kind;
  if (kind != 1 && kind != 2) {
    if (window != nullptr) window->SetFKeys(keys_.Commands());
    Links().PostRequest(kRequestRunAlways, verwreq::kRestart, verwkind::kPlain, 0);
    return;
  }
  // The record is read again and locked on the worker; no table transaction stays open
  // while the user edits (it would hold every other user's writes to the whole table, and
  // a table server ends a client that keeps one open idle): the record's lock keeps other
  // stations from writing over the change, and its store runs in the table's transaction.
  Links().PostRequest(kRequestRunAlways, verwreq::kRereadForChange, 0, 0);
  FillEntryKeys(MainRights().mayChange);
  if (window != nullptr) window->SetFKeys(keys_.Commands());
  State().SetChanged(false);
  if (window != nullptr) {
    window->EnableTabs(false);
    window->SetStatusText(kTextStatusChange);
  }
  State().SetMode(verwmode::kChange);
  Pages().EnableControls(false, nullptr);
  if (window != nullptr) window->ShowPageKeys(1, keys_.Commands());
}

void QVTVerw::StartErfassen(int resultCode, QVTMaskKey* key, QVTApp* callerApp, AppWindowLink* callerWindow,
                            void* shellApp) {
  StoreStart(resultCode, key, callerApp, callerWindow, shellApp);
  MaintenanceWindow* window = Window();
  FillEntryKeys(MainRights().mayEnter);
  if (window != nullptr) {
    window->SetFKeys(keys_.Commands());
    window->EnableTabs(false);
    window->SetStatusText(kTextStatusEntry);
  }
  Pages().EnableControls(false, nullptr);
  State().SetMode(verwmode::kScriptEntry);
  Pages().UpdateControls(true);
  if (window != nullptr) window->ShowPageKeys(1, keys_.Commands());
}

void QVTVerw::StartKeyEditor(int resultCode, QVTMaskKey* key, QVTApp* callerApp, AppWindowLink* callerWindow,
                             void* shellApp) {
  StoreStart(resultCode, key, callerApp, callerWindow, shellApp);
  SetMode(verwkind::kPlain);
  State().SetMode(verwmode::kKeyEditor);
  if (QVTPrintDoc* mask = GetMask()) {
    for (const auto& group : mask->GetGroups()) {
      if (group->ID() != kGroupKeyEditor) continue;
      for (const auto& item : group->GetItemList()) {
        CPrintData* data = Pages().AsDataItem(item.get());
        if (data != nullptr && data->GetLinkedField() != nullptr) data->GetLinkedField()->SetPrintDataExtension(data);
      }
    }
  }
  RestartEntry(verwkind::kPlain, State().Function());
}

void QVTVerw::StartPresetEntry(void* shellApp) {
  record_.shellApp = shellApp;
  MaintenanceWindow* window = Window();
  FillEntryKeys(true);
  if (window != nullptr) {
    window->SetFKeys(keys_.Commands());
    window->EnableTabs(false);
    window->SetStatusText(kTextStatusEntry);
  }
  if (QVTMask* main = Files().MaskAt(1)) main->clearbuf();
  presets_.Load();
  if (QVTPrintDoc* mask = GetMask())
    for (const auto& group : mask->GetGroups())
      if (group->ID() == kGroupScreenPage) Pages().RefreshGroupControls(*group);
  Pages().EnableControls(false, nullptr);
  State().SetMode(verwmode::kPresets);
  if (window != nullptr) window->ShowPageKeys(1, keys_.Commands());
}

void QVTVerw::FillEntryKeys(bool mayStore) {
  keys_.Clear();
  if (MaintenanceWindow* window = Window())
    for (int command : window->PageKeys(1)) keys_.Add(command);
  if (mayStore) keys_.Add(verwcmd::kStore);
}

// ---- the function and the restart ----

void QVTVerw::SelectFunction(int kind, int function) {
  ++selectRuns_;
  if (function == 0) {
    const auto& menu = !MenuJobs().Of(1).empty() ? MenuJobs().Of(1) : MenuJobs().Of(3);
    const int group = !MenuJobs().Of(1).empty() ? 1 : 3;
    if (!menu.empty()) {
      const int subJob = menu.front()->SubJob();
      if (subJob != 1) {
        function = subJob % 10;
        kind = group == 1 ? verwkind::kOther : verwkind::kDocuments;
      }
    }
  }
  SetMode(kind);
  State().SetFunction(function);
  const MainMaskRights rights = MainRights();
  record_.fullAccess = (record_.hasPositions == 0 || kind == verwkind::kDocuments || kind == verwkind::kOther ||
                 rights.fullAccess)
                    ? 1
                    : 0;
  try {
    if (Files().MaskAt(1) != nullptr) Parameters().pa_read(function);
    if (MaintenanceWindow* window = Window()) {
      const CString name = function == 0 ? CString(kTextMaintenanceTitle) : "/" + Parameters().DocumentFunctionName(function);
      window->SetTitle(window->BaseTitle() + name);
    }
  } catch (const QVTError& error) {
    if (function == 0) FatalError(error);
    ShowErrorDialog(error);
    SelectFunction(verwkind::kPlain, 0);
  }
}

void QVTVerw::ResetRecords() {
  QVTMask* main = Files().MaskAt(1);
  if (main == nullptr) return;
  main->clearbuf();
  if (main->IsOpenFile()) {
    main->Invalidate();
    main->UnLockApplication();
  }
  for (std::int32_t place = kFirstFurtherMask; place <= Files().PlaceCount(); ++place) {
    QVTMask* mask = Files().MaskAt(place);
    if (mask == nullptr || mask->GetFileType() <= 2) continue;
    mask->clearbuf();
    if (mask->IsOpenFile()) mask->Invalidate();
  }
  record_.keyNumber = main->keyNumber;
}

void QVTVerw::Reset() {
  ResetRecords();
  record_.keyMask = Files().MaskAt(1);
  record_.lockState = 0;
  record_.status = 0;
  record_.docFunction = 0;
  if (AppKind() == verwkind::kDocuments) documents_.ResetDocumentState();
  if (State().Mode() != verwmode::kKeyEditor) {
    if (record_.hasPositions != 0) {
      if (QVTMask* positions = Files().MaskAt(2); positions != nullptr && positions->Lines().IsValid()) {
        positions->Lines().Clear();
        lines_.ClearLineRows();
      }
    }
    record_.pageIndex = 1;
    if (AppWindowLink* window = GetAppWindow()) window->ShowPage(1);
    if (Pages().Current() != 1) Pages().Show(1);
  }
  Pages().UpdateControls(true);
}

int QVTVerw::StornoDocument() { return documents_.ReverseDocument(); }

QVTMask* QVTVerw::ReferenceMask() { return documents_.KeyedReferenceMask(); }

void QVTVerw::RestartEntry(int kind, int function) {
  if (kind != AppKind() || function != State().Function()) SelectFunction(kind, function);
  Reset();
  if (resultCode_ != 0 && callerKey_ != nullptr) {
    record_.keyNumber = 1;
    if (QVTMask* main = Files().MaskAt(1); main != nullptr && main->IsOpenFile() && main->KeyFields().KeyCount() > 0)
      callerKey_->Key2Fields(main->KeyFields().GetKeyField(*main, 1), kKeyFieldFlag);
    callerKey_.reset();
    Pages().UpdateControls(true);
  }
  record_.keyNumberInMask = record_.keyNumber;
  StartKeyEntry();
  State().SetChanged(false);
}

void QVTVerw::StartKeyEntry() {
  Links().FlushControlRefresh();
  if (State().Mode() != verwmode::kKeyEditor) {
    State().SetMode(verwmode::kKeyEntry);
    ShowRecordState();
    return;
  }
  // The key editor: its groups refresh, its key list is rebuilt.
  if (CPrintGroup* group = Pages().KeyEditorGroup()) Pages().RefreshGroupControls(*group);
  keys_.Clear();
  if (MainRights().kind == 6) keys_.Add(verwcmd::kInfoList);
  if (record_.status == 2 || record_.status == 3) {
    keys_.Add(verwcmd::kNext);
    keys_.Add(verwcmd::kPrevious);
  }
  keys_.Add(verwcmd::kMaintainKeyFile);
  if (record_.status == 2 && resultCode_ != 0) keys_.Add(verwcmd::kOk);
  Pages().EnableControls(false, nullptr);
  if (MaintenanceWindow* window = Window()) window->ShowKeyEntry(record_.keyNumber, keys_.Commands());
  Links().FlushControlRefresh();
}

void QVTVerw::ShowRecordState() {
  if (record_.lockState > 0) Refuse();
  if (MaintenanceWindow* window = Window()) {
    const char* status = kTextStatusQuery;
    if (AppKind() == verwkind::kDocuments) status = documents_.DocumentLockedForFunction() ? kTextStatusEdit : kTextStatusEntry;
    window->SetStatusText(status);
  }
  FkeyInit(record_.pageIndex);
  if (QVTMask* main = Files().MaskAt(1)) {
    Pages().EnableKeyEntryControls(*main);
    KeepFocusOnKey();
  }
  if (MaintenanceWindow* window = Window()) {
    window->ShowKeyEntry(record_.keyNumber, keys_.Commands());
    window->EnableTabs(true);
  }
  Links().FlushControlRefresh();
}

void QVTVerw::KeepFocusOnKey() {
  // After a document was stored or left the focus is still in the field last keyed (the
  // customer), which key entry has just locked: nothing typed there would go anywhere.
  MaintenanceWindow* window = Window();
  FieldControl* focused = window != nullptr ? window->FocusControl() : nullptr;
  if (focused == nullptr || Pages().IsEditableControl(focused)) return;
  const DField* key = KeyFieldOf(record_.keyNumber > 0 ? record_.keyNumber : 1);
  if (key == nullptr || Pages().FocusField(key) == nullptr || !Pages().IsEditableControl(window->FocusControl()))
    Pages().FirstEditField(record_.pageIndex);
}

// ---- closing ----

int QVTVerw::CanClose(int quiet) {
  if (HasWaiter()) {
    if (record_.callerApp != nullptr) Links().PostRequest(kRequestRunAlways, verwreq::kCommand, 0, verwcmd::kEscape);
    return 0;
  }
  return QVTApp::CanClose(quiet);
}

bool QVTVerw::ClosesOnRequest() const {
  return QVTApp::ClosesOnRequest() && Links().Window()->IsWindowEnabled();
}

void QVTVerw::EndForCaller(int answer) {
  // Only a chosen record goes to the caller; a cancel hands none, whatever is shown.
  handRecord_ = answer == kVerwResultDone;
  if (HasWaiter()) wait_->Release(answer);
  CloseMaintenance();
}

void QVTVerw::CloseMaintenance() {
  if (CanClose(0) == 0) return;
  if (callerWindow_ != nullptr) callerWindow_->EnableWindow(true);
  Links().SendClose();
}

std::unique_ptr<std::int64_t> QVTVerw::ResultLink() const {
  QVTMask* main = Files().MaskAt(1);
  if (!handRecord_ || (record_.status != 2 && record_.status != 3)) return nullptr;
  if (main == nullptr || !main->IsOpenFile()) return nullptr;
  return std::make_unique<std::int64_t>(main->GetCurrent());
}

void QVTVerw::HandResultToCaller() {
  QVTApp* caller = record_.callerApp;
  record_.callerApp = nullptr;
  if (caller == nullptr) return;
  const int code = resultCode_ == 1 ? kVerwResultDone : resultCode_;
  // The caller takes the link over and frees it.
  std::unique_ptr<std::int64_t> link = ResultLink();
  if (IsValidCallMeBack(caller)) {
    // The second argument names the maintenance that ended, so the caller can let it go.
    if (caller->Call(code, link.get(), static_cast<QVTApp*>(this)) != 0) link.release();
  }
  caller->Release();
}

void QVTVerw::Close() {
  {
    std::lock_guard hold(closingMutex_);
    windowGone_ = true;
  }
  HandResultToCaller();
  if (callerWindow_ != nullptr) callerWindow_->EnableWindow(true);
  callerWindow_ = nullptr;
  if (wait_ != nullptr) wait_->CancelAll();  // a waiting script is told, never left waiting
  called_.DropAll();
  if (State().Mode() == verwmode::kChange && record_.lockState == 0) records_.EndChangeLock();
  lines_.DropTexts();
  lines_.CloseWindow();  // the line window closes with the mask window
  QVTApp::Close();
}
