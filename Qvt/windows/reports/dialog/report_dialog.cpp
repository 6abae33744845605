/*
 * Builds a mask window with a band of parameter panes, gathers their input into one parameter
 * object and hands the job to a background loop. Creation loads presets, fills numbered pane slots
 * and writes field numbers into the mask, so clicks and chooser picks reach the current pane as
 * numbers. StartRun makes the run and its loop; run_, loop_, relay_ and loopStarted_ then record
 * who must free what. The relay brings the loop's request back to OnRunReady, which prepares or
 * releases the run and posts the window's close. The loop waits until that preparation is done.
 */
#include "Qvt/windows/reports/dialog/report_dialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMouseEvent>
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
#include "Qvtcom/store/qvterror.h"
#include "platform/window/gui_thread.h"

namespace {

constexpr int kCmdNothing = 0;
constexpr int kCmdNothingToo = 161;

// A loop the dialog may delete while its thread never ran (a run that PrepareRun
// refused); once started it frees itself as every loop does.
class ReportLoop final : public QVTDBLoop {
 public:
  ~ReportLoop() override = default;
};


// A null text pointer must not reach the view, so an error without text yields an empty string.
std::string TextOf(const QVTError& error) {
  const SString& text = error.ErrorText();
  return text.GetData() != nullptr ? std::string(text.View()) : std::string();
}

}  // namespace

// The guarded pointer turns null when the dialog is deleted, so a later call makes a new one
// instead of returning a dangling reference. The exit routine may meet a null pointer, which
// delete accepts.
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

// The run's report dialog as the run sees it: set before its loop starts and answered
// once, on the GUI thread. A dialog that goes first abandons it, and the run is then
// cancelled at its start instead of reaching the freed dialog.
class QVTReportDlg::StartRelay final : public RunStarter {
 public:
  explicit StartRelay(QVTReportDlg& dialog) : dialog_(&dialog) {}
  void Abandon() { dialog_ = nullptr; }
  std::intptr_t OnStartRun(QVTLoopControlWnd& run, int parameter) override {
    // The relay owns itself from here and is freed on return from either branch. It must therefore
    // be made with new and answered once.
    std::unique_ptr<StartRelay> answered(this);
    if (dialog_ != nullptr) {
      // The dialog's pointer is cleared before the call, because ReleaseRefusedRun deletes relay_
      // and would otherwise free this object a second time.
      dialog_->relay_ = nullptr;
      return dialog_->OnStartRun(run, parameter);
    }
    // The order matters: the loop is waiting, and a resume before the cancel could let it begin
    // work for a dialog that is gone.
    run.CancelFromWindow();
    run.ResumeLoop();
    return 1;
  }

 private:
  QVTReportDlg* dialog_;
};

class QVTReportDlg::ChooserReports final : public FieldChooserOwner {
 public:
  explicit ChooserReports(QVTReportDlg& dialog) : dialog_(dialog) {}

  void OnFieldChosen(DField& field) override {
    if (dialog_.current_ != nullptr && dialog_.Source() != nullptr)
      dialog_.current_->InsertField(dialog_.Source()->GetFieldsNumber(field));
  }
  void OnFieldInput() override {
    // The pane applies its text as the Enter key in its combo box would.
    if (dialog_.current_ != nullptr) dialog_.current_->OnCommand(shellcmd::kEnter);
  }
  void OnChooserClosed() override {
    dialog_.chooser_ = nullptr;
    // The key follows once the chooser has gone.
    qvtwin::PostMessage(dialog_.Id(), kMsgFieldChooserClosed, 0, 0);
  }

 private:
  QVTReportDlg& dialog_;
};

FieldChooserOwner& QVTReportDlg::ChooserOwner() { return *chooserReports_; }

QVTReportDlg::QVTReportDlg(WindowApp* app)
    : QVTAppWindow(app),
      windowApp_(app),
      keys_(std::make_unique<DialogKeys>(*this)),
      chooserReports_(std::make_unique<ChooserReports>(*this)) {
  ClientArea()->installEventFilter(this);
}

QVTReportDlg::~QVTReportDlg() {
  ClientArea()->removeEventFilter(this);
  if (!chooser_.isNull()) delete chooser_.data();
  // A run made but not answered yet (the dialog went first): a loop that never ran goes
  // with its run; a started one is cancelled when it asks for its start.
  if (run_ != nullptr && loopStarted_) {
    if (relay_ != nullptr) relay_->Abandon();
    ForgetRun();
  } else if (run_ != nullptr) {
    ReleaseRefusedRun(*run_);
  }
  keyList_.Clear();
  // Handed over to a run: the window's application is let go without closing the file
  // set (the run holds its own use of it).
  if (detached_ && windowApp_ != nullptr) windowApp_->ReleaseUnclosed();
}

QVTBaseApp* QVTReportDlg::Source() const {
  return windowApp_ != nullptr ? windowApp_->Running() : nullptr;
}

// Slots outside 0 to kPaneSlots - 1 and slots without a pane both answer null, so callers need one
// test.
QVTReportEntry* QVTReportDlg::Pane(int index) const {
  return index >= 0 && index < kPaneSlots ? panes_[static_cast<std::size_t>(index)] : nullptr;
}

CExFileDlg* QVTReportDlg::FieldChooser() const { return chooser_.data(); }

int QVTReportDlg::CurrentIndex() const {
  for (int i = 0; i < kPaneSlots; ++i)
    if (current_ != nullptr && panes_[static_cast<std::size_t>(i)] == current_) return i;
  return -1;
}

// ---- building ----

int QVTReportDlg::CreateForScript(const AppRecord& job, QMdiArea& area) {
  // Set before the pages are built, because BuildPages reads it to decide whether the first pane
  // is shown.
  scriptDriven_ = true;
  return CreatePages(job, area);
}

int QVTReportDlg::CreatePages(const AppRecord& job, QMdiArea& area) {
  job_ = job;
  QVTBaseApp* source = Source();
  if (source == nullptr) return 0;
  // The panes keep working with this object, so it has to exist before BuildPages constructs them.
  fields_ = std::make_unique<AppParamFields>(*source);
  return BuildPages(job, area);
}

void QVTReportDlg::AddPane(int index, QVTReportEntry* pane, const char* tabText) {
  panes_[static_cast<std::size_t>(index)] = pane;
  tabTexts_[static_cast<std::size_t>(index)] = tabText;
}

// Builds in a fixed order: presets are loaded before anything is created, so a read error returns
// 0 with no pane made; then come the panes, the preset values, the window and finally the start
// pane.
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
  AddPane(1, new QVTSelectEntry(band, fields), "&1-Selektion");
  AddPane(2, new QVTSearchEntry(band, fields, main != nullptr ? main->FieldCount() : 0), "&2-Suchen");
  AddPane(3, new QVTSortFieldEntry(band, fields), "&3-Sortierfeld");
  // The planned start page is stored before ApplyPresets runs, since a month or day query there
  // moves it to 4.
  startPage_ = plan.startPage;
  switch (plan.fourth) {
    case FourthPage::kSortFormat: AddPane(4, new QVTSortFormEntry(band, fields, slotBase), "&4-Sortierformat"); break;
    case FourthPage::kChange: AddPane(4, new QVTGlobAendEntry(band, fields), "&4-\xC4ndern"); break;
    case FourthPage::kDataOut:
      AddPane(4, new QVTDataOutEntry(band, fields, slotBase, ProgramOutFileDialog()), "&4-Ausgabefelder");
      break;
    case FourthPage::kLabel: AddPane(4, new QVTEtikettEntry(band, fields, slotBase), "&4-Ausgabe"); break;
    case FourthPage::kChangeFields:
      AddPane(4, new QVTScrEditEntry(band, fields, slotBase), "&4-\xC4nderungsfelder");
      break;
    case FourthPage::kNone: break;
  }
  // Panes 1 to 3 must stand by now, because the presets are written straight into them without a
  // null test.
  if (plan.presets != PresetSource::kNone) ApplyPresets(presets);
  if (plan.updateFunctions) {
    std::vector<QVTUpdateEntry::Function> functions;
    for (const ReportPresets::Function& f : presets.functions) functions.push_back({f.kind, f.name, f.symbol});
    AddPane(5, new QVTUpdateEntry(band, fields, functions, QRect()), "&5-Funktion");
  }

  // The window with its keys: the dialog's own key handler instead of a maintenance's.
  InstallKeys();
  SetKeyMode(keys_.get());
  CreateAppWindow(area);
  ShowFieldNumbers();
  // The mask was moved down by the band's height, so the window grows by the same amount and the
  // mask keeps its room.
  resize(width(), height() + kPaneBandHeight);
  LayoutBand();
  current_ = Pane(startPage_);
  // A planned page may have no pane in its slot. Slot 1 is filled for every sub-job and serves as
  // the fallback, which keeps current_ set from here on.
  if (current_ == nullptr) {
    startPage_ = 1;
    current_ = Pane(1);
  }
  if (!scriptDriven_) ShowCurrentPane();
  if (Tabs()->GetCurTabNumber() != startPage_) Tabs()->SelectTabByNumber(startPage_);
  BuildFunctionKeys(GetApp() != nullptr ? GetApp()->GetCurrentPage() : 0);
  return 1;
}

// Prefers the field linked to the item and otherwise searches the file set for the item's
// reference name. Callers must expect null, as not every item on a mask stands for a field.
DField* QVTReportDlg::FieldOfItem(CPrintData& data) const {
  if (auto* field = dynamic_cast<DField*>(data.Binding().GetLinkedField())) return field;
  std::int32_t place = 0, index = 0;
  return Source()->Files().FindAppSymbol(data.Binding().GetReference().c_str(), 0, &place, &index);
}

// Replaces the text of mask items with their field numbers, the same numbers a click inserts. If
// GetFieldsNumber gives 12, the item reads "12" and a click on it hands 12 to the pane. A number
// of 0 means no usable field, and the item keeps its text.
void QVTReportDlg::ShowFieldNumbers() {
  WindowApp* app = GetApp();
  if (app == nullptr) return;
  for (int page = 1; page <= app->GetPageCount(); ++page) {
    CPrintGroup* group = app->GetPage(page);
    if (group == nullptr) continue;
    for (const auto& item : group->GetItemList()) {
      CPrintData* data = item->IsCPrintData();
      DField* field = data != nullptr ? FieldOfItem(*data) : nullptr;
      const std::int32_t number = field != nullptr ? Source()->GetFieldsNumber(*field) : 0;
      if (number == 0) continue;
      data->GetValue().Assign(std::to_string(number).c_str());
      data->Format();
    }
  }
  ClientArea()->update();
}

void QVTReportDlg::ApplyPresets(const ReportPresets& presets) {
  QWidget* band = ClientArea();
  if (presets.monthQuery || presets.dayQuery) {
    // The month query wins when both are set: monthQuery true makes day false, so one date pane is
    // added with the month field.
    const bool day = !presets.monthQuery;
    const std::string& name = day ? presets.dayField : presets.monthField;
    // An unknown field is reported; the page is still added and passes every record.
    const std::string field = LookupSymbol(name) != nullptr ? name : std::string();
    AddPane(4, new QVTDateEntry(band, *fields_, day, ExportedTextOf(da), field), day ? "&4-Datum" : "&4-Monat");
    startPage_ = 4;
  }
  if (!presets.selections.empty()) {
    CString rest = presets.selections.c_str();
    auto* select = static_cast<QVTSelectEntry*>(Pane(1));
    // The loop relies on BreakString taking one item off the front of rest. Empty items are
    // skipped, so doubled separators add no blank selection.
    while (!rest.empty()) {
      std::string item = BreakString(rest).c_str();
      if (item.empty()) continue;
      fields_->TranslateSymbols(item);
      select->SetText(item);
      // A selection has to be entered to count, which also frees the input for the next item. The
      // search and sort texts below are merely placed in their panes.
      select->OnCommand(shellcmd::kEnter);
    }
  }
  if (!presets.search.empty()) {
    std::string text = presets.search;
    fields_->TranslateSymbols(text);
    Pane(2)->SetText(text);
  }
  if (!presets.sortField.empty()) {
    std::string text = presets.sortField;
    fields_->TranslateSymbols(text);
    Pane(3)->SetText(text);
  }
}

// Labels are collected in slot order and empty slots leave no gap, so a label's position in the
// list can differ from its slot number.
void QVTReportDlg::BuildTabs() {
  std::vector<TabLabel> labels;
  for (int i = 0; i < kPaneSlots; ++i)
    if (panes_[static_cast<std::size_t>(i)] != nullptr) labels.push_back({tabTexts_[static_cast<std::size_t>(i)].c_str(), false});
  Tabs()->SetLabels(labels);
}

// A tab number is used directly as the pane slot. SelectPane changes current_ before it selects
// the tab, so the notice coming back from that finds the numbers equal and does not recurse.
int QVTReportDlg::OnTabSelected(int number) {
  // The labels are set before any pane is current.
  if (current_ != nullptr && number != CurrentIndex()) SelectPane(number);
  return 0;
}

void QVTReportDlg::LayoutBand() {
  const int margin = Origin().x();
  // The margin is taken off on both sides: an area 800 wide with an origin at x 10 gives panes 780
  // wide. A very narrow area gives 0 rather than a negative width.
  const int width = std::max(0, ClientArea()->width() - 2 * margin);
  for (QVTReportEntry* pane : panes_)
    if (pane != nullptr) pane->setGeometry(margin, 2, width, kPaneBandHeight - 2);
  // The function page is the one pane that needs more than the band; its check list covers the
  // area below, where the mask would be.
  if (auto* update = dynamic_cast<QVTUpdateEntry*>(Pane(5))) {
    const int top = kPaneBandHeight + 2;
    update->CheckList().setGeometry(margin, top, width, std::max(0, ClientArea()->height() - top - 2));
  }
}

bool QVTReportDlg::eventFilter(QObject* watched, QEvent* event) {
  // The resize is observed and not consumed: the base class still receives the event.
  if (watched == ClientArea() && event->type() == QEvent::Resize) LayoutBand();
  return QVTAppWindow::eventFilter(watched, event);
}

// ---- panes and keys ----

void QVTReportDlg::ShowCurrentPane() {
  if (current_ == nullptr) return;
  current_->show();
  current_->raise();
  current_->Combo().setFocus();
  current_->update();
}

int QVTReportDlg::SelectPane(int index) {
  QVTReportEntry* pane = Pane(index);
  if (pane == nullptr) return 0;
  // The old pane is hidden first, as the panes share one rectangle in the band.
  if (current_ != nullptr && current_ != pane) current_->hide();
  current_ = pane;
  // The keys are rebuilt after current_ has changed, because BuildDialogKeys asks that pane for
  // its share of them.
  BuildFunctionKeys(GetApp() != nullptr ? GetApp()->GetCurrentPage() : 0);
  ShowCurrentPane();
  if (Tabs()->GetCurTabNumber() != index) Tabs()->SelectTabByNumber(index);
  return 0;
}

// Rebuilds the list from nothing: OK and the field chooser come first, then whatever the current
// pane adds. A key without a definition is left out, and the check state is copied into the
// definition before the bar gets the list.
void QVTReportDlg::BuildDialogKeys(int /*page*/) {
  keyList_.Clear();
  std::vector<PaneKey> keys{{shellcmd::kOk, false}, {kCmdFieldChooser, chooserShown_}};
  if (current_ != nullptr) current_->CollectKeys(keys);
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
  // Page 0 stands for no page to turn to. A single-page job and a window without application are
  // mapped to it too, so they end in the same beep.
  const int page = singlePage_ || app == nullptr ? 0 : app->FindPage(command, app->GetCurrentPage());
  if (page == 0) {
    qvtwin::Beep();
    return;
  }
  BuildFunctionKeys(page);
  OnPageMessage(page);
}

void QVTReportDlg::ShowNextPage() { TurnMaskPage(shellcmd::kPageDown); }
void QVTReportDlg::ShowPreviousPage() { TurnMaskPage(shellcmd::kPageUp); }

// Reports an unknown name to the user and returns null, so callers need no message of their own.
DField* QVTReportDlg::LookupSymbol(const std::string& name) {
  std::int32_t place = 0, index = 0;
  DField* field = Source() != nullptr ? Source()->Files().FindAppSymbol(name.c_str(), 0, &place, &index) : nullptr;
  if (field == nullptr) errmsg(0, ("Symbol nicht gefunden : " + name).c_str());
  return field;
}

void QVTReportDlg::RefocusControl() {
  if (FieldControl* control = FocusControl()) control->TakeFocus();
}

void QVTReportDlg::ToggleFieldChooser() {
  // The flag changes before the keys are refreshed, since the chooser key's check mark is drawn
  // from it and not from the chooser window.
  chooserShown_ = !chooserShown_;
  if (!chooser_.isNull()) {
    delete chooser_.data();
    chooser_ = nullptr;
  } else if (Source() != nullptr) {
    chooser_ = new CExFileDlg(this, chooserReports_.get(), *Source(), false);
  }
  RefreshFunctionKeys();
}

// Commands the dialog handles itself end by giving the focus back to the mask's control and return
// 1. Escape returns earlier because the window is about to close, and pane commands return the
// pane's own answer without moving the focus.
std::intptr_t QVTReportDlg::OnCommand(int /*parameter*/, int command) {
  switch (command) {
    case kCmdNothing:
    case kCmdNothingToo: break;
    case shellcmd::kPageUp: ShowPreviousPage(); break;
    case shellcmd::kPageDown: ShowNextPage(); break;
    case shellcmd::kEscape: PostCloseToSelf(); return 1;
    case shellcmd::kOk: StartRun(); break;
    case kCmdFieldChooser: ToggleFieldChooser(); break;
    default: {
      // The panes' own keys; the data source runs no command of a maintenance here.
      const int taken = current_ != nullptr ? current_->OnCommand(command) : 0;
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
    // The flag is still set when the chooser was closed from its own window. After
    // ToggleFieldChooser has removed it the flag is already false, and the late message changes
    // nothing.
    if (chooserShown_) {
      chooserShown_ = false;
      RefreshFunctionKeys();
    }
    return 0;
  }
  return QVTAppWindow::OnMessage(message, wparam, lparam);
}


void QVTReportDlg::OnAreaMousePress(QMouseEvent& event) {
  if (event.button() != Qt::LeftButton || current_ == nullptr || GetApp() == nullptr || Source() == nullptr) return;
  // The hit test works in the mask's logical coordinates, so the mouse position in pixels has to
  // be converted first.
  const CPoint logical = LogicalPoint(event.position().toPoint());
  CPrintItem* hit = GetApp()->HitTestField(logical.x, logical.y);
  CPrintData* data = hit != nullptr ? hit->IsCPrintData() : nullptr;
  if (data == nullptr) return;
  if (DField* field = FieldOfItem(*data); field != nullptr) current_->InsertField(Source()->GetFieldsNumber(*field));
}

// ---- the run ----

bool QVTReportDlg::MayDeleteRecords() const {
  // The job's group number picks one digit from the user's level string, and that digit must reach
  // the job's level. With levels "0530" and group "2" the digit is 3: a job of level 3 is allowed,
  // one of level 4 refused. A group that is no number, lies outside 0 to 9 or beyond the string
  // gives no right.
  const std::string levels = UserLevels();
  char* end = nullptr;
  const long group = std::strtol(job_.group.c_str(), &end, 10);
  if (end == job_.group.c_str() || group < 0 || group > 9 || static_cast<std::size_t>(group) >= levels.size())
    return false;
  const char digit = levels[static_cast<std::size_t>(group)];
  return digit >= '0' && digit <= '9' && digit - '0' >= job_.level;
}

int QVTReportDlg::StartRun() {
  auto params = std::make_unique<ReportParams>();
  for (int i = 0; i < kPaneSlots; ++i) {
    QVTReportEntry* pane = panes_[static_cast<std::size_t>(i)];
    if (pane == nullptr) continue;
    // The first pane that refuses its input is brought to the front and the start ends there.
    // Values already written by earlier panes vanish with the local params object.
    if (pane->Validate() != 0) {
      SelectPane(i);
      return 0;
    }
    pane->WriteParams(*params);
  }
  CheckExtFields(*params, *Source());
  if (PageGroupOf(job_.subJob) == 24) {
    // Deleting records needs the job's rights, also when a script starts the run.
    if (!MayDeleteRecords()) {
      errmsg(0, ("Keine Berechtigung f\xFCr " + std::string(job_.name.c_str())).c_str());
      return 0;
    }
    // Any answer but Yes abandons the whole dialog, not just this start.
    if (QVTMessageBox(kGlobalDeleteQuestion, kMbYesNo | kMbIconQuestion, this) != kIdYes) {
      PostCloseToSelf();
      return 0;
    }
  }
  QVTLoopControlWnd* run = nullptr;
  std::string missing;
  try {
    // There are three outcomes: a run object, an exception with its own text, or null with missing
    // filled for the message below.
    run = MakeReportRun(job_, *params, &missing);
  } catch (const QVTError& error) {
    errmsg(0, TextOf(error).c_str());
    return 0;
  }
  if (run == nullptr) {
    errmsg(0, RunNotAvailableText(missing).c_str());
    return 0;
  }
  auto* loop = new ReportLoop;
  run->SetLoop(loop);
  run->SetProgram(WindowListOwner());
  run->SetApp(Source());
  run->SetParams(std::move(params));
  run->SetJobName(job_.name);
  relay_ = new StartRelay(*this);
  run->SetReportDialog(relay_);
  // The loop takes the parameters from the run, which owns them since the move above; the local
  // pointer is empty by now.
  loop->SetParams(run->Params());
  loop->SetRunObject(QVTLoopControlWnd::Share(run));
  auto* running = dynamic_cast<QVTApp*>(Source());
  loop->SetRequestTarget(running != nullptr ? &running->Links().Requests() : nullptr);
  // These members must be set before the run is prepared or its thread starts: OnStartRun compares
  // its caller with run_, and PrepareStartedRun reaches the loop through loop_.
  run_ = run;
  loop_ = loop;
  loopStarted_ = false;
  try {
    if (run->PrepareRun() == 1) {
      // From here ReleaseRefusedRun no longer deletes the loop, because a started loop frees
      // itself. The flag is set before the thread can ask for its answer.
      loopStarted_ = true;
      run->StartLoopThread();
    } else {
      // Refused: released at once (no message to a child window in between).
      OnRunReady(*run, 0);
    }
  } catch (const QVTError& error) {
    // The run_ test avoids a second release when the refusal path has already let the run go
    // before the exception arrived.
    if (!loopStarted_ && run_ != nullptr) ReleaseRefusedRun(*run_);
    ShowErrorDialog(error);
    return 0;
  }
  return 1;
}

std::intptr_t QVTReportDlg::OnStartRun(QVTLoopControlWnd& run, int parameter) {
  // A request from any run but the one this dialog is holding is answered with 0 and left
  // untouched.
  if (&run != run_) return 0;
  return OnRunReady(run, parameter);
}

bool QVTReportDlg::PrepareStartedRun(QVTLoopControlWnd& run) {
  // The run keeps the application from here on, also when it ends at once.
  DetachApplication();
  try {
    static_cast<QVTDBLoop*>(loop_)->Prepare(Source());
  } catch (const QVTError& error) {
    // The loop waits for its answer: it is cancelled and let go to its end.
    ShowErrorDialog(error);
    run.CancelFromWindow();
    return false;
  }
  // The progress window comes after a successful Prepare, so a run cancelled above does not open
  // one.
  run.CreateProgressWindow(nullptr);
  return true;
}

// Gives back everything a run without a future holds. An unstarted loop first drops its share of
// the run and is then deleted; a relay already answered is null here, which delete accepts. The
// creator's use is released last because the run may cease to exist with it, so callers must not
// touch the run afterwards.
void QVTReportDlg::ReleaseRefusedRun(QVTLoopControlWnd& run) {
  run.ReleaseRun();
  if (!loopStarted_ && loop_ != nullptr) {
    // The thread never ran: the loop goes with its share of the run.
    run.LoopEnded();
    delete static_cast<ReportLoop*>(loop_);
  }
  delete relay_;  // never asked: the loop did not run
  ForgetRun();
  run.Release();  // the creator's use
}

std::intptr_t QVTReportDlg::OnRunReady(QVTLoopControlWnd& run, int ready) {
  if (ready == 1) {
    // The result is not needed: a run that failed to prepare is already cancelled, and it takes
    // the same way through the resume so that its waiting loop can end.
    PrepareStartedRun(run);
    // Once forgotten, the run is no longer the dialog's concern, and the destructor will neither
    // abandon nor release it.
    ForgetRun();
  } else {
    ReleaseRefusedRun(run);
  }
  PostCloseToSelf();
  // The run goes on under its own window; a run without one is not left waiting.
  if (ready == 1) run.ResumeLoop();
  return 1;
}

void QVTReportDlg::DetachApplication() {
  // A second call does nothing. The flag also tells the destructor and StopWorker that the
  // application now belongs to the run.
  if (detached_) return;
  detached_ = true;
  // The application outlives this window, so its link to the window is cut before the window goes.
  if (QVTApp* running = windowApp_ != nullptr ? windowApp_->Running() : nullptr) running->Links().SetWindow(nullptr);
  hide();
}

// The close is queued because callers are still inside this object's methods. Repeated requests
// collapse into one while it is pending, and the guarded pointer covers a dialog deleted in the
// meantime. The flag is cleared before close, so a close that is turned down can be requested
// again.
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
  // After the handover QVTAppWindow's own step is skipped and the call goes straight to
  // QVTClientWnd, since the application is in use by the run.
  if (!detached_) return QVTAppWindow::StopWorker();
  return QVTClientWnd::StopWorker();
}
