#include "Qvt/windows/reports/dialog/report_dialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <cstdlib>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/windows/app/typed_controls.h"
#include "Qvt/dialogs/ex_file_dialog.h"
#include "Qvt/dialogs/out_file_dialog.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/keys/client_keys.h"
#include "Qvt/keys/key_filter.h"
#include "Qvt/reports/db_loop.h"
#include "Qvt/windows/reports/dialog/report_ext_fields.h"
#include "Qvt/windows/reports/dialog/report_pages.h"
#include "Qvt/windows/reports/dialog/report_run_classes.h"
#include "Qvt/windows/reports/dialog/report_source_fields.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/windows/reports/params/app_param_fields.h"
#include "Qvt/windows/reports/params/report_panes.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/ui/controls/check_ctrl.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_item.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/program/user_levels.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtappl/ui/errmsg.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/window/gui_thread.h"
#include "platform/window/message_target.h"

namespace {

constexpr int kCmdNothing = 0;
constexpr int kCmdNothingToo = 161;

std::string TextOf(const QVTError& error) {
  const SString& text = error.ErrorText();
  return text.GetData() != nullptr ? std::string(text.View()) : std::string();
}

// Deleting records needs the rights of the job's group at the job's level.
bool MayDeleteRecords(const AppRecord& job) {
  const std::string levels = UserLevels();
  char* end = nullptr;
  const long group = std::strtol(job.group.c_str(), &end, 10);
  if (end == job.group.c_str() || group < 0 || group > 9 || static_cast<std::size_t>(group) >= levels.size())
    return false;
  const char digit = levels[static_cast<std::size_t>(group)];
  return digit >= '0' && digit <= '9' && digit - '0' >= job.level;
}

}  // namespace

QVTOutFileDlg& ProgramOutFileDialog() {
  static QPointer<QVTOutFileDlg> dialog;
  if (dialog.isNull()) {
    dialog = new QVTOutFileDlg(nullptr);
    // A widget must go while the application still stands: its "destroyed" comes too late.
    qAddPostRoutine([] { delete dialog.data(); });
  }
  return *dialog;
}

// The dialog's own function keys: none of a record maintenance's key mode.
class QVTReportDlg::DialogKeys final : public KeyModeHandler {
 public:
  explicit DialogKeys(QVTReportDlg& dialog) : dialog_(dialog) {}
  bool IsKeyMode() const override { return false; }
  void LeaveKeyMode() override {}
  bool OnKeyModeCommand(QVTAppWindow&, int) override { return false; }
  void BuildFunctionKeys(QVTAppWindow&, int page) override { dialog_.BuildDialogKeys(page); }

 private:
  QVTReportDlg& dialog_;
};

// The owner of the dialog's message boxes: a call-back that serves no code, and the
// target whose widget, the dialog, the boxes open over.
class QVTReportDlg::BoxOwner final : public CallMeBack, public qvtwin::MessageTarget {
 public:
  explicit BoxOwner(QVTReportDlg& dialog) : dialog_(dialog) {}
  std::intptr_t Call(int /*code*/, void* /*first*/, void* /*second*/) override { return 0; }
  std::intptr_t OnMessage(std::uint32_t /*message*/, std::uintptr_t /*wparam*/, std::intptr_t /*lparam*/) override {
    return 0;
  }
  QWidget* Widget() override { return &dialog_; }

 private:
  QVTReportDlg& dialog_;
};

QVTReportDlg::QVTReportDlg(WindowApp* app)
    : QVTAppWindow(app),
      chooser_(*this),
      windowApp_(app),
      runStart_(*this),
      keys_(std::make_unique<DialogKeys>(*this)),
      boxOwner_(std::make_unique<BoxOwner>(*this)) {
  ClientArea()->installEventFilter(this);
}

QVTReportDlg::~QVTReportDlg() {
  ClientArea()->removeEventFilter(this);
  chooser_.Close();
  // A run made but not answered yet (the dialog went first): a loop that never ran goes
  // with its run; a started one is cancelled when it asks for its start.
  runStart_.Abandon();
  keyList_.Clear();
  // Handed over to a run: the window's application is let go without closing the file
  // set (the run holds its own use of it).
  if (detached_ && windowApp_ != nullptr) windowApp_->ReleaseUnclosed();
}

QVTBaseApp* QVTReportDlg::Source() const {
  return windowApp_ != nullptr ? windowApp_->Running() : nullptr;
}

// ---- building ----

int QVTReportDlg::CreateForScript(const AppRecord& job, QMdiArea& area) {
  scriptDriven_ = true;
  return CreatePages(job, area);
}

int QVTReportDlg::CreatePages(const AppRecord& job, QMdiArea& area) {
  job_ = job;
  QVTBaseApp* source = Source();
  if (source == nullptr) return 0;
  fields_ = std::make_unique<AppParamFields>(*source);
  return BuildPages(job, area);
}

int QVTReportDlg::BuildPages(const AppRecord& job, QMdiArea& area) {
  const PagePlan plan = PagePlanOf(job.subJob);
  ReportPresets presets;
  if (plan.presets != PresetSource::kNone) {
    try {
      presets = LoadReportPresets(plan.presets, job, *Source());
    } catch (const QVTError& error) {
      errmsg(0, TextOf(error).c_str());
      return 0;
    }
  }
  // The mask moves below the band of the panes.
  SetOrigin(Origin() + QPoint(0, kPaneBandHeight));
  singlePage_ = PageGroupOf(job.subJob) == 21;
  if (singlePage_ && PageScrollBar() != nullptr) PageScrollBar()->hide();

  QWidget* band = ClientArea();
  QVTBaseApp& source = *Source();
  AppParamFields& fields = *fields_;
  const std::string slotBase = job.appName.c_str();
  QVTMask* main = source.Files().MaskAt(1);
  panes_.Add(1, new QVTSelectEntry(band, fields), "&1-Selektion");
  panes_.Add(2, new QVTSearchEntry(band, fields, main != nullptr ? main->FieldCount() : 0), "&2-Suchen");
  panes_.Add(3, new QVTSortFieldEntry(band, fields), "&3-Sortierfeld");
  startPage_ = plan.startPage;
  switch (plan.fourth) {
    case FourthPage::kSortFormat: panes_.Add(4, new QVTSortFormEntry(band, fields, slotBase), "&4-Sortierformat"); break;
    case FourthPage::kChange: panes_.Add(4, new QVTGlobAendEntry(band, fields), "&4-\xC4ndern"); break;
    case FourthPage::kDataOut:
      panes_.Add(4, new QVTDataOutEntry(band, fields, slotBase, ProgramOutFileDialog()), "&4-Ausgabefelder");
      break;
    case FourthPage::kLabel: panes_.Add(4, new QVTEtikettEntry(band, fields, slotBase), "&4-Ausgabe"); break;
    case FourthPage::kChangeFields:
      panes_.Add(4, new QVTScrEditEntry(band, fields, slotBase), "&4-\xC4nderungsfelder");
      break;
    case FourthPage::kNone: break;
  }
  if (plan.presets != PresetSource::kNone) ApplyPresets(presets);
  if (plan.updateFunctions) {
    std::vector<QVTUpdateEntry::Function> functions;
    for (const ReportPresets::Function& f : presets.functions) functions.push_back({f.kind, f.name, f.symbol});
    panes_.Add(5, new QVTUpdateEntry(band, fields, functions, QRect()), "&5-Funktion");
  }

  // The window with its keys: the dialog's own key handler instead of a maintenance's.
  KeyRouting().Install();
  SetKeyMode(keys_.get());
  CreateAppWindow(area);
  if (GetApp() != nullptr) {
    ShowFieldNumbers(*GetApp(), *Source());
    ClientArea()->update();
  }
  resize(width(), height() + kPaneBandHeight);
  LayoutBand();
  panes_.SetCurrent(panes_.At(startPage_));
  if (panes_.Current() == nullptr) {
    startPage_ = 1;
    panes_.SetCurrent(panes_.At(1));
  }
  if (!scriptDriven_) panes_.ShowCurrent();
  if (Tabs()->GetCurTabNumber() != startPage_) Tabs()->SelectTabByNumber(startPage_);
  BuildFunctionKeys(GetApp() != nullptr ? GetApp()->GetCurrentPage() : 0);
  return 1;
}

void QVTReportDlg::ApplyPresets(const ReportPresets& presets) {
  QWidget* band = ClientArea();
  if (presets.monthQuery || presets.dayQuery) {
    const bool day = !presets.monthQuery;
    const std::string& name = day ? presets.dayField : presets.monthField;
    // An unknown field is reported; the page is still added and passes every record.
    const std::string field = LookupReportSymbol(Source(), name) != nullptr ? name : std::string();
    panes_.Add(4, new QVTDateEntry(band, *fields_, day, ExportedTextOf(da), field), day ? "&4-Datum" : "&4-Monat");
    startPage_ = 4;
  }
  if (!presets.selections.empty()) {
    CString rest = presets.selections.c_str();
    auto* select = static_cast<QVTSelectEntry*>(panes_.At(1));
    while (!rest.empty()) {
      std::string item = BreakString(rest).c_str();
      if (item.empty()) continue;
      fields_->TranslateSymbols(item);
      select->SetText(item);
      select->OnCommand(shellcmd::kEnter);
    }
  }
  if (!presets.search.empty()) {
    std::string text = presets.search;
    fields_->TranslateSymbols(text);
    panes_.At(2)->SetText(text);
  }
  if (!presets.sortField.empty()) {
    std::string text = presets.sortField;
    fields_->TranslateSymbols(text);
    panes_.At(3)->SetText(text);
  }
}

void QVTReportDlg::BuildTabs() { Tabs()->SetLabels(panes_.TabLabels()); }

int QVTReportDlg::OnTabSelected(int number) {
  // The labels are set before any pane is current.
  if (panes_.Current() != nullptr && number != panes_.CurrentIndex()) SelectPane(number);
  return 0;
}

void QVTReportDlg::LayoutBand() { panes_.Layout(Origin().x(), ClientArea()->width(), ClientArea()->height()); }

bool QVTReportDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ClientArea() && event->type() == QEvent::Resize) LayoutBand();
  return QVTAppWindow::eventFilter(watched, event);
}

// ---- panes and keys ----

int QVTReportDlg::SelectPane(int index) {
  QVTReportEntry* pane = panes_.At(index);
  if (pane == nullptr) return 0;
  panes_.SetCurrent(pane);
  BuildFunctionKeys(GetApp() != nullptr ? GetApp()->GetCurrentPage() : 0);
  panes_.ShowCurrent();
  if (Tabs()->GetCurTabNumber() != index) Tabs()->SelectTabByNumber(index);
  return 0;
}

void QVTReportDlg::BuildDialogKeys(int /*page*/) {
  keyList_.Clear();
  std::vector<PaneKey> keys{{shellcmd::kOk, false}, {kCmdFieldChooser, chooser_.Shown()}};
  if (panes_.Current() != nullptr) panes_.Current()->CollectKeys(keys);
  // The list shows its front first: the keys go in from the last.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    FKeyDef* def = GetFKeyDef(key->key);
    if (def == nullptr) continue;
    def->toggleState = key->checked ? 1 : 0;
    keyList_.Add(def);
  }
  if (auto* host = dynamic_cast<ClientKeys*>(FindKeyHost(this))) host->SetFKeys(keyList_);
}

void QVTReportDlg::RefreshFunctionKeys() {
  BuildFunctionKeys(GetApp() != nullptr ? GetApp()->GetCurrentPage() : 0);
}

std::vector<std::pair<int, bool>> QVTReportDlg::ShownKeys() const {
  std::vector<std::pair<int, bool>> shown;
  for (FKeyDef* def : keyList_.Items()) shown.emplace_back(def->command, def->toggleState.load() != 0);
  return shown;
}

void QVTReportDlg::TurnMaskPage(int command) {
  WindowApp* app = GetApp();
  const int page = singlePage_ || app == nullptr ? 0 : app->FindPage(command, app->GetCurrentPage());
  if (page == 0) {
    qvtwin::Beep();
    return;
  }
  BuildFunctionKeys(page);
  OnPageMessage(page);
}

void QVTReportDlg::RefocusControl() {
  if (FieldControl* control = FocusControl()) control->TakeFocus();
}

std::intptr_t QVTReportDlg::OnCommand(int /*parameter*/, int command) {
  switch (command) {
    case kCmdNothing:
    case kCmdNothingToo: break;
    case shellcmd::kPageUp:
    case shellcmd::kPageDown: TurnMaskPage(command); break;
    case shellcmd::kEscape: PostCloseToSelf(); return 1;
    case shellcmd::kOk: StartRun(); break;
    case kCmdFieldChooser:
      chooser_.Toggle();
      RefreshFunctionKeys();
      break;
    default: {
      // The panes' own keys; the data source runs no command of a maintenance here.
      QVTReportEntry* pane = panes_.Current();
      const int taken = pane != nullptr ? pane->OnCommand(command) : 0;
      // A toggled key shows its new state.
      if (taken != 0) RefreshFunctionKeys();
      return taken;
    }
  }
  RefocusControl();
  return 1;
}

std::intptr_t QVTReportDlg::OnKeyCommand(int virtualKey, int command) { return OnCommand(virtualKey, command); }

std::intptr_t QVTReportDlg::OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == kMsgFieldChooserClosed) {
    if (chooser_.TurnOffAfterClose()) RefreshFunctionKeys();
    return 0;
  }
  return QVTAppWindow::OnMessage(message, wparam, lparam);
}


void QVTReportDlg::OnAreaMousePress(QMouseEvent& event) {
  QVTReportEntry* pane = panes_.Current();
  if (event.button() != Qt::LeftButton || pane == nullptr || GetApp() == nullptr || Source() == nullptr) return;
  const CPoint logical = LogicalPoint(event.position().toPoint());
  CPrintItem* hit = GetApp()->HitTestField(logical.x, logical.y);
  CPrintData* data = hit != nullptr ? hit->IsCPrintData() : nullptr;
  if (data == nullptr) return;
  if (DField* field = FieldOfItem(*Source(), *data); field != nullptr) pane->InsertField(Source()->GetFieldsNumber(*field));
}

// ---- the run ----

int QVTReportDlg::StartRun() {
  auto params = std::make_unique<ReportParams>();
  for (int i = 0; i < kPaneSlots; ++i) {
    QVTReportEntry* pane = panes_.At(i);
    if (pane == nullptr) continue;
    if (pane->Validate() != 0) {
      SelectPane(i);
      return 0;
    }
    pane->WriteParams(*params);
  }
  CheckExtFields(*params, *Source());
  if (PageGroupOf(job_.subJob) == 24) {
    // Deleting records needs the job's rights, also when a script starts the run.
    if (!MayDeleteRecords(job_)) {
      errmsg(0, ("Keine Berechtigung f\xFCr " + std::string(job_.name.c_str())).c_str());
      return 0;
    }
    if (QVTMessageBox(kGlobalDeleteQuestion, kMbYesNo | kMbIconQuestion, boxOwner_.get()) != kIdYes) {
      PostCloseToSelf();
      return 0;
    }
  }
  QVTLoopControlWnd* run = nullptr;
  std::string missing;
  try {
    run = MakeReportRun(job_, *params, &missing);
  } catch (const QVTError& error) {
    errmsg(0, TextOf(error).c_str());
    return 0;
  }
  if (run == nullptr) {
    errmsg(0, RunNotAvailableText(missing).c_str());
    return 0;
  }
  return runStart_.Start(*run, std::move(params), job_.name, Source());
}

bool QVTReportDlg::PrepareStartedRun(QVTLoopControlWnd& run) {
  // The run keeps the application from here on, also when it ends at once.
  DetachApplication();
  return runStart_.PrepareLoop(run, Source());
}

std::intptr_t QVTReportDlg::OnRunReady(QVTLoopControlWnd& run, int ready) {
  if (ready == 1) {
    PrepareStartedRun(run);
    runStart_.Forget();
  } else {
    runStart_.ReleaseRefused(run);
  }
  PostCloseToSelf();
  // The run goes on under its own window; a run without one is not left waiting.
  if (ready == 1) run.ResumeLoop();
  return 1;
}

void QVTReportDlg::DetachApplication() {
  if (detached_) return;
  detached_ = true;
  if (QVTApp* running = windowApp_ != nullptr ? windowApp_->Running() : nullptr) running->Links().SetWindow(nullptr);
  hide();
}

void QVTReportDlg::PostCloseToSelf() {
  if (closePosted_) return;
  closePosted_ = true;
  qvtwin::PostToGuiThread([window = QPointer<QVTReportDlg>(this)] {
    if (!window.isNull()) {
      window->closePosted_ = false;
      window->close();
    }
  });
}

bool QVTReportDlg::StopWorker() {
  if (!detached_) return QVTAppWindow::StopWorker();
  return QVTClientWnd::StopWorker();
}
