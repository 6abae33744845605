// QVTReportDlg: the report dialog. A mask window that shows the screen mask of the job's
// application with a band of parameter panes between its tab strip and the mask: one tab
// per pane ("&1-Selektion", "&2-Suchen", "&3-Sortierfeld", the sub-job's fourth page,
// "&5-Funktion"), the pages as the sub-job needs them, preset from the job's update rule,
// print form or booking rule. A click on a field of the mask, or a field picked in the
// field chooser (F8 "SYMBO"), goes into the pane shown. F10 "   OK" has every pane check
// and write its part of the run's parameters, makes the run object of the sub-job's run
// class with its loop (not started) and starts it; when the run asks for its start (on
// its loop thread, the loop waiting) the dialog prepares the loop, lets the run show its
// progress window, hands the application over to the run and closes itself while the
// run goes on.
//
// The application: the window's WindowApp over a running application (QVTApp), which is
// the data source of the panes and the run. A run that started holds its own use of the
// running application, and the dialog then lets its window go without closing the file
// set the run reads.
//
// Threads: the GUI thread. OnStartRun is sent by the loop thread through the run services.
#pragma once

#include <QPointer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/frames/key_seams.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/keys/fkey_list.h"
#include "Qvt/windows/reports/dialog/export.h"
#include "Qvt/windows/reports/dialog/report_presets.h"
#include "Qvt/reports/run_services.h"
#include "Qvt/shell_commands.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtcom/base/callmeback.h"

class AppParamFields;
class CExFileDlg;
class CPrintData;
class CQVTLoop;
class DField;
class FieldChooserOwner;
class QMdiArea;
class QVTApp;
class QVTBaseApp;
class QVTLoopControlWnd;
class QVTOutFileDlg;
class QVTReportEntry;
class WindowApp;
struct ReportParams;

// Messages and commands of the dialog.
inline constexpr std::uint32_t kMsgFieldChooserClosed = 4109;
inline constexpr int kCmdFieldChooser = 183;
// The band of the panes: from 2 to 32 pixels below the top of the mask area.
inline constexpr int kPaneBandHeight = 32;
// The question before a global delete.
inline constexpr const char* kGlobalDeleteQuestion = "<Globales L\xF6schen> Wirklich durchf\xFChren ?";

class QVT_REPORT_DIALOG_API QVTReportDlg : public QVTAppWindow, public CallMeBack {
 public:
  static constexpr int kPaneSlots = 8;
  static constexpr std::int32_t kHelpContext = 16389;
  static constexpr const char* kHelpTopic = "HID_REPORTDIALOG";

  // app: the window's application over its running application; the dialog's close
  // closes it as a mask window's close does (unless a run took it over).
  explicit QVTReportDlg(WindowApp* app);
  ~QVTReportDlg() override;

  // Builds the window in area, the panes and the presets. 0 when a preset document could
  // not be read (its error shown); the caller then closes the dialog.
  int CreatePages(const AppRecord& job, QMdiArea& area);
  // As CreatePages for a script: no pane is shown until the script lets the user work.
  int CreateForScript(const AppRecord& job, QMdiArea& area);

  // 1 when a run object was made and started or released again; 0 when nothing started.
  virtual int StartRun();
  // The commands of the keys, menus and message 4098; nonzero when taken.
  virtual std::intptr_t OnCommand(int parameter, int command);
  // Shows the pane of a tab index (one that has no pane: nothing). Answers 0.
  int SelectPane(int index);
  void ShowNextPage();
  void ShowPreviousPage();
  void RefreshFunctionKeys();
  // The function keys of the mask page: "   OK", "SYMBO" and the keys of the pane shown.
  void BuildDialogKeys(int page);
  // The data source's field of that name; null (after "Symbol nicht gefunden : ") when
  // there is none.
  DField* LookupSymbol(const std::string& name);

  // What the field chooser tells the dialog: a field chosen goes into the pane shown,
  // "Eingabe" applies the pane's text, its close by the user leaves the chooser key off.
  FieldChooserOwner& ChooserOwner();
  // The dialog is a call-back as the owner of its message boxes only: it serves no code.
  std::intptr_t Call(int /*code*/, void* /*first*/, void* /*second*/) override { return 0; }
  // Message 4116 from the run (through the run's start relay): 1 prepare, show the
  // progress and resume; 0 release it.
  std::intptr_t OnStartRun(QVTLoopControlWnd& run, int parameter);

  std::int32_t GetHelpContext() const { return kHelpContext; }
  const char* GetHelpTopic() const { return kHelpTopic; }

  // ---- what the dialog holds ----
  QVTReportEntry* Pane(int index) const;
  QVTReportEntry* CurrentPane() const { return current_; }
  int CurrentIndex() const;
  int StartPage() const { return startPage_; }
  bool FieldChooserShown() const { return chooserShown_; }
  CExFileDlg* FieldChooser() const;
  QVTBaseApp* Source() const;
  const AppRecord& Job() const { return job_; }
  bool IsScriptDriven() const { return scriptDriven_; }
  // The keys the bar shows now, with their check states (command, checked).
  std::vector<std::pair<int, bool>> ShownKeys() const;

  std::intptr_t OnKeyCommand(int virtualKey, int command) override;
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
  void BuildTabs() override;
  int OnTabSelected(int number) override;

 protected:
  // The run's answer to its start, as message 4116 (the script dialog has its own).
  virtual std::intptr_t OnRunReady(QVTLoopControlWnd& run, int ready);
  // The parts of OnRunReady both dialogs share. Prepare: false when the loop could not
  // be prepared (shown; the run is cancelled and only needs its resume).
  bool PrepareStartedRun(QVTLoopControlWnd& run);
  void ReleaseRefusedRun(QVTLoopControlWnd& run);
  // Hands the application to the run: the dialog's close no longer closes it.
  void DetachApplication();
  void PostCloseToSelf();
  // The run was taken over by OnRunReady: the dialog no longer answers for it.
  void ForgetRun() {
    run_ = nullptr;
    loop_ = nullptr;
    relay_ = nullptr;
  }
  AppParamFields& Fields() { return *fields_; }
  // Shows the current pane and gives its combo box the focus.
  void ShowCurrentPane();

  void OnAreaMousePress(QMouseEvent& event) override;
  bool StopWorker() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class ChooserReports;
  class DialogKeys;
  class StartRelay;
  int BuildPages(const AppRecord& job, QMdiArea& area);
  void AddPane(int index, QVTReportEntry* pane, const char* tabText);
  void ApplyPresets(const ReportPresets& presets);
  // Every data item of the mask shows its field's global number instead of a value.
  void ShowFieldNumbers();
  DField* FieldOfItem(CPrintData& data) const;
  void LayoutBand();
  void ToggleFieldChooser();
  // 108 the next, 107 the previous mask page; a beep when there is none.
  void TurnMaskPage(int command);
  void RefocusControl();
  bool MayDeleteRecords() const;

  AppRecord job_;
  std::unique_ptr<AppParamFields> fields_;
  std::array<QVTReportEntry*, kPaneSlots> panes_{};
  std::array<std::string, kPaneSlots> tabTexts_{};
  QVTReportEntry* current_ = nullptr;
  QPointer<CExFileDlg> chooser_;
  bool chooserShown_ = false;
  int startPage_ = 1;
  bool scriptDriven_ = false;
  bool singlePage_ = false;  // sub-job 21 shows its first mask page only
  bool detached_ = false;
  bool closePosted_ = false;
  WindowApp* windowApp_ = nullptr;
  QVTLoopControlWnd* run_ = nullptr;  // between the start and the run's answer
  CQVTLoop* loop_ = nullptr;
  bool loopStarted_ = false;
  StartRelay* relay_ = nullptr;  // the run's way back to the dialog until it answered
  std::unique_ptr<DialogKeys> keys_;
  std::unique_ptr<ChooserReports> chooserReports_;
  FKeyList keyList_;
};

// The program's data output settings ("Dateinamen Datenausgabe"): one dialog for as long
// as the program runs, shared by the data output panes and the run that writes the file.
QVT_REPORT_DIALOG_API QVTOutFileDlg& ProgramOutFileDialog();
