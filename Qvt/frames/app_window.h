// AppWindow: the application window of a record maintenance: a mask window whose page
// tabs come from the application's job tabs and extra tabs, whose activation fills the
// main menu's job pop-ups, and whose job commands (500-999, 1100-1199, shortcut keys)
// run the job they name. "Schließen" and "&Drucken..." of the main frame act on it; a
// queued menu job runs a job record or asks the worker for a script call. It is the
// window link of a running application (AppWindowLink), whose calls reach it from any
// thread.
//
// Threads: the GUI thread.
#pragma once

#include "Qvt/app/app_seams.h"
#include "Qvt/frames/app_job_tabs.h"
#include "Qvt/frames/export.h"
#include "Qvt/frames/qvt_app_window.h"
#include "platform/window/message_target.h"

class MacroPacer;
class QMdiArea;

// The sub-jobs of queued menu jobs (PostMenuJob).
inline constexpr int kAppJobRun = 5;          // runs the job record
inline constexpr int kAppJobScriptText = 11;  // the job's function of the definition mask
inline constexpr int kAppJobScript = 12;      // the job's function of the mask

inline constexpr int kCmdClose = 57602;  // "Schließen"
inline constexpr int kCmdPrint = 57607;  // "&Drucken..."

// Sub-jobs of menu jobs that print the current record.
inline constexpr int kSubJobPrintRecord = 33;
inline constexpr int kSubJobPrintRecordWith = 34;
// The kind of shortcut-key commands (OnMenuCommand with the job key as command).
inline constexpr int kMenuKindShortcut = -1;

class QVT_FRAMES_API AppWindow : public QVTAppWindow, public AppWindowLink {
 public:
  using QVTAppWindow::QVTAppWindow;
  // A window deleted without its close (the program's loop was quit) ends its worker
  // before any of its parts go.
  ~AppWindow() override;

  // ---- AppWindowLink, from any thread ----
  int ShowPage(int page) override;
  void CreateControls(bool allPages) override;
  void RefreshDeferredNow() override;
  void PostMenuJob(int subJob, const AppRecord& job) override;
  void PostKeyCommand(int command) override;
  void PostRedraw() override;
  void PostClose() override;
  void EnableWindow(bool enable) override;
  // On the GUI thread, waiting for it from another thread.
  void OnControl(FieldControl& control, const std::function<void(FieldControl&)>& call) override;
  bool IsWindowEnabled() const override;
  // The page controls' maintenance side, once the controls exist.
  MaintenanceWindow* AsMaintenanceWindow() override;
  // On the GUI thread, waiting for it from another thread.
  bool FlushDeferredRefreshes() override;

  void BuildTabs() override { jobTabs_.Build(); }
  int OnTabSelected(int number) override;
  // The tabs of the application's jobs: their kind, the tab chosen, a function's tab.
  AppJobTabs& JobTabs() { return jobTabs_; }

  // A job command of kind 2, 4, 5, 6, 8 or 10 (command 500, 600, 700, 800, 900 or 1100
  // upward), or kMenuKindShortcut with the job key. A command outside the job list does
  // nothing; answers whether a job was found.
  bool OnMenuCommand(int kind, int command);
  // A menu command routed for another thread (code 0) runs as OnMenuCommand.
  bool OnCmdMsg(const RoutedCommand& command) override;
  // The job kind a command number belongs to; 0 for none.
  static int MenuKindOfCommand(int command);

  // "Schließen": closes when the application may close now; "&Drucken...": prints.
  void OnFileClose();
  bool CanFileClose() const;
  void OnFilePrint();
  bool CanFilePrint() const;

 protected:
  void OnActivated(bool active) override;

 private:
  // A queued menu job, on the GUI thread.
  void RunMenuJob(int subJob, const AppRecord& job);

  AppJobTabs jobTabs_{*this};
};

// Opens the application in an application window of area (window, made for app, or a new
// AppWindow when null), owned by the frame owner, with a worker of its own (named after
// the title, paced by the macro player pacer when there is one). The window deletes
// itself when it has closed; WM_CLOSE to the application's base window closes it unless
// the opener has its own action.
QVT_FRAMES_API AppWindow* OpenApplicationWindow(QMdiArea& area, WindowApp* app, qvtwin::WindowId owner,
                                                MacroPacer* pacer, AppWindow* window = nullptr);
