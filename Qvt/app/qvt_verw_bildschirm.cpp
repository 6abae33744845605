#include "Qvt/app/qvt_verw_bildschirm.h"

#include <cassert>
#include <cstdio>
#include <utility>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"

namespace {

constexpr std::int32_t kScreenMaskKindOwnKeys = 6;       // main mask kind with an info list key
constexpr std::int32_t kScreenIdentitySaved = 42;        // the field that marks a saved record
constexpr std::int32_t kScreenHookLinesSaved = 48;  // @OnBelegAkt
constexpr std::int32_t kScreenLinesHookFlag = 2;         // of "panabere"
constexpr int kScreenMessageKeyTaken = 57;

constexpr const char* kScreenTextCannotSave = "Speichern nicht m\xF6glich !";
constexpr const char* kScreenTextKeyChanged = "%.18s/%.18s: Schl\xFCssel ge\xE4ndert ! Duplizieren ?";

CString ScreenTrim(const char* text) {
  CString value = text != nullptr ? text : "";
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

}  // namespace

ScreenRunLink::~ScreenRunLink() = default;

namespace {

// Key entry over the run: no key path, the record shown is the one the run handed over;
// next and previous step through the run, Escape ends it.
class ScreenKeyEntryFlow final : public KeyEntryFlow {
 public:
  ScreenKeyEntryFlow(KeyEntryContext& context, const KeyEntryParts& parts, ScreenRun& run)
      : KeyEntryFlow(context, parts), run_(run) {}

  void Start() override;
  void ShowRecordState() override;
  int FkeyInit(int page) override;
  int OnCommand(int command) override;
  int OnRecordCommand(int command) override;

 private:
  // 146: the info list over the run's table; the run goes on from the record chosen.
  void BrowseKey();

  ScreenRun& run_;
};

}  // namespace

// ---- the run ----

void ScreenRun::Attach(std::shared_ptr<ScreenRunLink> run) {
  std::lock_guard hold(mutex_);
  run_ = std::move(run);
}

bool ScreenRun::IsAttached() const {
  std::lock_guard hold(mutex_);
  return run_ != nullptr;
}

std::shared_ptr<ScreenRunLink> ScreenRun::Forget() {
  std::lock_guard hold(mutex_);
  return std::exchange(run_, nullptr);
}

void ScreenRun::Tell(int code, void* argument) {
  // The run is told outside this maintenance's lock: the run calls back under its own
  // lock, and the two locks must never be taken in both orders.
  std::shared_ptr<ScreenRunLink> run;
  if (code == shellcmd::kEscape) {
    run = Forget();
  } else {
    std::lock_guard hold(mutex_);
    run = run_;
  }
  if (run != nullptr) run->Tell(code, argument);
}

void ScreenRun::ContinueFrom(std::int64_t link) {
  std::int64_t copy = link;
  Tell(screencode::kGoToRecord, &copy);
}

// ---- the maintenance ----

// Key entry is the run's; store in entry writes the shown record and goes on with the run
// (SaveRecord).
QVTVerwBildschirm::QVTVerwBildschirm(const AppRecord& job) : QVTVerw(job) {
  keyEntry_ = std::make_unique<ScreenKeyEntryFlow>(
      contexts_.keyEntry, KeyEntryParts{Pages(), record_, keys_, fields_, records_, lookups_, documents_, caller_}, screen_.Run());
  records_.SaveItsOwnWay([this] { return screen_.SaveRecord(); });
}
QVTVerwBildschirm::QVTVerwBildschirm() {
  keyEntry_ = std::make_unique<ScreenKeyEntryFlow>(
      contexts_.keyEntry, KeyEntryParts{Pages(), record_, keys_, fields_, records_, lookups_, documents_, caller_}, screen_.Run());
  records_.SaveItsOwnWay([this] { return screen_.SaveRecord(); });
}

QVTVerwBildschirm::~QVTVerwBildschirm() { screen_.Run().Tell(shellcmd::kEscape); }

void QVTVerwBildschirm::Close() {
  screen_.Run().Tell(shellcmd::kEscape);
  QVTVerw::Close();
}

// ---- the start over the run ----

void ScreenReportRecords::Start(std::shared_ptr<ScreenRunLink> run, void* shellApp) {
  run_.Attach(std::move(run));
  record_.shellApp = shellApp;
  context_.Reset();
  documents_.SetReversal(false);
  context_.SetAppMode(verwmode::kKeyEntry);
  record_.keyNumber = 0;
  record_.keyNumberInMask = 0;
  record_.keyMask = context_.MaskAt(1);
  context_.StartKeyEntry();
  context_.SetChanged(false);
}

void ScreenReportRecords::PostCommand(int command) {
  if (AppWindowLink* window = window_.MaskWindow())
    window->PostKeyCommand(command);
}

// ---- key entry ----

void ScreenKeyEntryFlow::Start() {
  context_.SetAppMode(verwmode::kKeyEntry);
  ShowRecordState();
}

void ScreenKeyEntryFlow::ShowRecordState() {
  if (record_.lockState > 0) context_.Refuse();
  MaintenanceWindow* window = context_.Window();
  if (window != nullptr) window->SetStatusText(kTextStatusQuery);
  FkeyInit(record_.pageIndex);
  if (window != nullptr) {
    window->ShowKeyEntry(0, keys_.Commands());
    window->EnableTabs(false);  // the run, not a function tab, chooses what is shown
  }
  context_.FlushControlRefresh();
}

int ScreenKeyEntryFlow::FkeyInit(int page) {
  if (page > 1) return KeyEntryFlow::FkeyInit(page);
  MaintenanceWindow* window = context_.Window();
  keys_.Clear();
  if (context_.MainRights().kind == kScreenMaskKindOwnKeys) keys_.Add(shellcmd::kInfoList);
  if (record_.status == 2 || record_.status == 3) {
    if (window != nullptr)
      for (int command : window->PageKeys(1)) keys_.Add(command);
    keys_.Add(shellcmd::kNext);
    keys_.Add(shellcmd::kPrevious);
  }
  keys_.Add(shellcmd::kMaintainKeyFile);
  keys_.Add(shellcmd::kPrint);
  if (record_.status == 2) keys_.Add(shellcmd::kChange);
  if (window != nullptr) window->SetFKeys(keys_.Commands());
  return 1;
}

int ScreenKeyEntryFlow::OnCommand(int command) {
  assert(context_.GetAppMode() == verwmode::kKeyEntry);  // reached only through the dispatch in key entry
  QVTMask* main = context_.MaskAt(1);
  // A record read through another mask (a look-up) is not the run's record.
  if (record_.status == 2 && record_.keyMask != nullptr && record_.keyMask != main) record_.status = 0;
  record_.keyMask = main;
  record_.keyNumber = 0;
  record_.keyNumberInMask = 0;
  const int answer = OnRecordCommand(command);
  if (context_.GetAppMode() == verwmode::kKeyEntry && command != shellcmd::kEscape && command != shellcmd::kOk)
    record_.lockState = 0;
  return answer;
}

int ScreenKeyEntryFlow::OnRecordCommand(int command) {
  switch (command) {
    case shellcmd::kEnter: {
      QVTMask* mask = record_.keyMask != nullptr ? record_.keyMask : context_.MaskAt(1);
      std::int64_t position = run_.HandedLink();
      // The record of the link, then its place on key path 1, from which it can be locked.
      int read = mask != nullptr && mask->IsOpenFile() && position != 0 ? mask->DRead(&position, 0) : -1;
      if (read == 0) read = mask->File()->MakeCurrent(position);
      if (read == 0) read = mask->ReadKeyPath(1);
      records_.AfterRead(read, 0);
      return 1;
    }
    case shellcmd::kEscape:
      // The run hears of the end before the window goes.
      run_.Tell(shellcmd::kEscape);
      caller_.CloseMaintenance();
      return 1;
    case shellcmd::kChange:
      if (record_.keyField == nullptr) record_.keyField = dynamic_cast<DField*>(pages_.FirstEditField(record_.pageIndex));
      if (record_.keyField != nullptr) pages_.FocusField(record_.keyField);
      records_.StartEdit(shellcmd::kChange);
      return 1;
    case shellcmd::kInfoList:
      BrowseKey();
      return 1;
    case shellcmd::kMaintainKeyFile:
      return KeyEntryFlow::OnRecordCommand(command);
    case shellcmd::kNext:
      run_.SetBrowsesBackward(false);
      run_.Tell(shellcmd::kNext);
      return 1;
    case shellcmd::kPrevious:
      run_.SetBrowsesBackward(true);
      run_.Tell(shellcmd::kPrevious);
      return 1;
    case shellcmd::kPrint:
    case shellcmd::kFunctions:
    case shellcmd::kPrintPreview:
      documents_.PrintRecord(command);
      return 1;
    default:
      context_.Refuse();
      return 1;
  }
}

void ScreenKeyEntryFlow::BrowseKey() {
  QVTMask* main = context_.MaskAt(1);
  context_.ClearRecordLinks();
  if (main == nullptr || !main->IsOpenFile()) {
    Start();
    return;
  }
  std::unique_ptr<QVTMaskKey> from;
  try {
    from = std::make_unique<QVTMaskKey>(main->FieldFace(), 1);
  } catch (const QVTError&) {
    Start();  // no list over a key that cannot be built
    return;
  }
  if (context_.RunInfoList(InfoListLookup{.mask = main, .from = from.get(), .keyNumber = 1, .field = KeyFieldOf(1)})) {
    if (std::unique_ptr<std::int64_t> chosen = context_.PopRecordLink()) {
      run_.ContinueFrom(*chosen);
      return;
    }
  }
  Start();
}

// ---- saving ----

ScreenReportRecords::SaveResult ScreenReportRecords::WriteShownRecord(std::int64_t& position) {
  QVTMask* main = context_.MaskAt(1);
  if (main == nullptr || !main->IsOpenFile()) {
    context_.Refuse();
    return SaveResult::kFailed;
  }
  record_.pageIndex = 1;
  context_.ShowPage(1);
  context_.OnSaveBegin();
  bool duplicate = false;
  if (record_.status == 2 && main->KeyChange(1) != 0) {
    if (record_.fullAccess == 0) {
      context_.Refuse();
      return SaveResult::kFailed;
    }
    char question[256];
    std::snprintf(question, sizeof question, kScreenTextKeyChanged,
                  ScreenTrim(record_.searchKey != nullptr ? record_.searchKey->GetKey() : "").c_str(),
                  ScreenTrim(context_.KeyFieldOf(1) != nullptr ? context_.KeyFieldOf(1)->GetData() : "").c_str());
    if (QVTMessageBox(question, kMbYesNo | kMbIconInformation, context_.MessageParent()) != kIdYes) return SaveResult::kFailed;
    if (record_.hasPositions != 0)
      if (QVTMask* positions = context_.MaskAt(2)) positions->Lines().ClearLinks(0);
    main->UnLockCurrent();
    duplicate = true;
  }
  if ((record_.status == 1 || duplicate) && main->IsUniq() == 0) {
    context_.ShowNumbered(kScreenMessageKeyTaken, CString());
    return SaveResult::kFailed;
  }
  // The copy is a new record: the table forgets the one it was copied from.
  if (record_.status == 1 || duplicate) main->File()->Invalidate();
  if (record_.fullAccess != 0 && record_.hasPositions != 0) {
    QVTMask* positions = context_.MaskAt(2);
    const std::int32_t lines = positions != nullptr && positions->Lines().IsValid() ? positions->Lines().Count() : 0;
    if (lines > 0 && (documents_.DocParameter("panabere") & kScreenLinesHookFlag) != 0) {
      positions->Lines().Read(1);
      context_.RunHook(kScreenHookLinesSaved);
    }
    try {
      if (context_.WriteX(lines) != 0) {
        QVTMessageBox(kScreenTextCannotSave, kMbIconExclamation, context_.MessageParent());
        return SaveResult::kFailed;
      }
    } catch (const QVTError& error) {
      QVTMessageBox((std::string(kScreenTextCannotSave) + "\n" + error.what()).c_str(), kMbIconExclamation, context_.MessageParent());
      return SaveResult::kFailed;
    }
  }
  if (DField* saved = context_.JobField(kScreenIdentitySaved)) saved->Copy("1");
  position = 0;
  if (main->Write(&position) != 0) {
    QVTMessageBox(kScreenTextCannotSave, kMbIconExclamation, context_.MessageParent());
    return SaveResult::kFailed;
  }
  record_.lockState = 0;
  if (position == 0) position = main->GetCurrent();
  return duplicate ? SaveResult::kDuplicated : SaveResult::kSaved;
}

int ScreenReportRecords::SaveRecord() {
  std::int64_t position = 0;
  switch (WriteShownRecord(position)) {
    case SaveResult::kDuplicated:
      // The run goes on from the copy, not from the record it was copied from.
      run_.ContinueFrom(position);
      return 1;
    case SaveResult::kSaved:
      PostCommand(run_.BrowsesBackward() ? shellcmd::kPrevious : shellcmd::kNext);
      return 1;
    case SaveResult::kFailed:
      break;
  }
  PostCommand(shellcmd::kEnter);  // the record is read and shown again
  return 0;
}

// ---- call-backs ----

intptr_t QVTVerwBildschirm::Call(int code, void* first, void* second) {
  switch (code) {
    case shellcmd::kEnter:
      // From the run's loop thread: the record is read on the worker.
      if (first != nullptr) {
        screen_.Run().SetHandedLink(*static_cast<const std::int64_t*>(first));
        if (State().Mode() == verwmode::kKeyEntry) screen_.PostCommand(shellcmd::kEnter);
      }
      return 1;
    case shellcmd::kEscape:
      screen_.Run().Forget();  // the run ended first: it is not told again
      Links().SendClose();
      return 1;
    case shellcmd::kOk: {
      std::unique_ptr<std::int64_t> link(static_cast<std::int64_t*>(first));
      if (State().Mode() == verwmode::kKeyEntry && link != nullptr) {
        screen_.Run().ContinueFrom(*link);
        return 1;
      }
      return QVTVerw::Call(code, link.release(), second);
    }
    default:
      return QVTVerw::Call(code, first, second);
  }
}
