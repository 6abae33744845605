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
// Its parts: the band of panes (ReportPaneBand), the field chooser (ReportFieldChooser),
// the run from its making to its start (ReportRunStart) and the owner of its message
// boxes, which open over the dialog.
//
// The application: the window's WindowApp over a running application (QVTApp), which is
// the data source of the panes and the run. A run that started holds its own use of the
// running application, and the dialog then lets its window go without closing the file
// set the run reads.
//
// Threads: the GUI thread. The run's start (4116) is sent by the loop thread through the
// run services and reaches OnRunReady through the run's start relay (ReportRunStart).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Qvt/frames/key_seams.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/keys/fkey_list.h"
#include "Qvt/windows/reports/dialog/export.h"
#include "Qvt/windows/reports/dialog/report_field_chooser.h"
#include "Qvt/windows/reports/dialog/report_pane_band.h"
#include "Qvt/windows/reports/dialog/report_presets.h"
#include "Qvt/windows/reports/dialog/report_run_start.h"
#include "Qvt/reports/run_services.h"
#include "Qvt/shell_commands.h"
#include "Qvtappl/app/app_record.h"

class AppParamFields;
class QMdiArea;
class QVTApp;
class QVTBaseApp;
class QVTLoopControlWnd;
class QVTOutFileDlg;
class WindowApp;
struct ReportParams;

// Commands of the dialog (kMsgFieldChooserClosed, 4109, is in report_field_chooser.h;
// kPaneBandHeight in report_pane_band.h).
inline constexpr int kCmdFieldChooser = 183;
// The question before a global delete.
inline constexpr const char* kGlobalDeleteQuestion = "<Globales L\xF6schen> Wirklich durchf\xFChren ?";

class QVT_REPORT_DIALOG_API QVTReportDlg : public QVTAppWindow {
 public:
  static constexpr int kPaneSlots = ReportPaneBand::kSlots;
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
  void RefreshFunctionKeys();
  // The function keys of the mask page: "   OK", "SYMBO" and the keys of the pane shown.
  void BuildDialogKeys(int page);

  // The dialog's own help, whatever field of the mask or pane has the focus.
  std::int32_t GetHelpId() const override { return kHelpContext; }
  std::string GetHelpName() const override { return kHelpTopic; }

  // ---- what the dialog holds ----
  // The panes and the one shown.
  ReportPaneBand& Panes() { return panes_; }
  // The field chooser, also what it tells the dialog.
  ReportFieldChooser& Chooser() { return chooser_; }
  int StartPage() const { return startPage_; }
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
  friend class ReportRunStart;
  // The run's answer to its start, as message 4116 (1 prepare, show the progress and
  // resume; 0 release it); the script dialog has its own.
  virtual std::intptr_t OnRunReady(QVTLoopControlWnd& run, int ready);
  // The run from its making to its answer (release a refused run, forget a taken one).
  ReportRunStart& RunStart() { return runStart_; }
  // Prepare of OnRunReady, shared by both dialogs: the application goes to the run;
  // false when the loop could not be prepared (shown; the run is cancelled and only
  // needs its resume).
  bool PrepareStartedRun(QVTLoopControlWnd& run);
  // Hands the application to the run: the dialog's close no longer closes it.
  void DetachApplication();
  void PostCloseToSelf();
  AppParamFields& Fields() { return *fields_; }

  void OnAreaMousePress(QMouseEvent& event) override;
  bool StopWorker() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class BoxOwner;
  class DialogKeys;
  int BuildPages(const AppRecord& job, QMdiArea& area);
  void ApplyPresets(const ReportPresets& presets);
  void LayoutBand();
  // 108 the next, 107 the previous mask page; a beep when there is none.
  void TurnMaskPage(int command);
  void RefocusControl();

  AppRecord job_;
  std::unique_ptr<AppParamFields> fields_;
  ReportPaneBand panes_;
  ReportFieldChooser chooser_;
  int startPage_ = 1;
  bool scriptDriven_ = false;
  bool singlePage_ = false;  // sub-job 21 shows its first mask page only
  bool detached_ = false;
  bool closePosted_ = false;
  WindowApp* windowApp_ = nullptr;
  ReportRunStart runStart_;
  std::unique_ptr<DialogKeys> keys_;
  std::unique_ptr<BoxOwner> boxOwner_;
  FKeyList keyList_;
};

// The program's data output settings ("Dateinamen Datenausgabe"): one dialog for as long
// as the program runs, shared by the data output panes and the run that writes the file.
QVT_REPORT_DIALOG_API QVTOutFileDlg& ProgramOutFileDialog();
