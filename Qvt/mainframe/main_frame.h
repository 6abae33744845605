// CMainFrame: the runtime program's one main window. It is the call-back service of every
// worker, script and library (CallBackFrame, with the frame's own codes: the counted wait
// cursor, the stop box, its window id), the opener of the
// record maintenances the workers and scripts start (MaintenanceFrame), the frame of the
// application windows (an MDI area), and it owns menu 128, tool bar 128 and the status
// bar (message, client firm 59143, working date 59144, "UF", "NUM", "RF"), the accelerator
// table, the view commands, the navigation pane and the close of the program.
//
// The close asks "Möchten Sie das QVT-Programm wirklich beenden ?" when the user's
// setting wants it, cancels the macro player, and closes all windows; while windows are
// still closing (their workers finishing) or a worker's modal task (RunModal) is open,
// it tries again on a short timer (message 4101), so a dialog is never torn away. When
// everything has gone it writes the window's show state to "QVTWinSize" of "Temporary"
// and the pane's position, and the frame closes.
//
// Threads: the GUI thread; Call from any thread.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <QString>
#include <map>
#include <utility>
#include <vector>

#include "Qvt/mainframe/export.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/navi_ctrl.h"
#include "Qvt/shell_services.h"
#include "Qvtappl/program/main_wait_cursor.h"
#include "Qvtappl/ui/callback_frame.h"

class AppWindow;
class MacroPacer;
class CQVTApp;
class WindowApp;
class QKeyEvent;
class QLabel;
class QMenu;
class QMdiArea;

// Status bar panes.
inline constexpr int kPaneMandant = 59143;
inline constexpr int kPaneDate = 59144;
inline constexpr int kPaneCapsLock = 59137;
inline constexpr int kPaneNumLock = 59138;
inline constexpr int kPaneScrollLock = 59139;

class QVT_MAINFRAME_API CMainFrame : public QMainWindow,
                                      public CallBackFrame,
                                      public ShellServices,
                                      public MaintenanceFrame,
                                      public ScriptReportOpener,
                                      public WindowInvalidator,
                                      public WaitCursorWindow,
                                      public EntryOpener,
                                      public ScriptFormFrame {
 public:
  // Becomes the application object's services and its windows' list owner; the pane reads
  // the application list through naviSource.
  CMainFrame(CQVTApp& app, NaviSource& naviSource);
  ~CMainFrame() override;

  QMdiArea& Area() const { return *area_; }
  // Opens the application in an application window with a worker of its own (named after
  // the title); the window deletes itself when it has closed. window: the application's
  // own kind of window, made for it (null: an AppWindow).
  AppWindow* OpenApplication(WindowApp* app, AppWindow* window = nullptr);
  QToolBar& ToolBar() const { return *toolBar_; }

  // Runs a command of the menu, the tool bar or the accelerators: the view and window
  // commands here, the rest through applicationCommands. False when nothing took it.
  // "Schließen" and "&Drucken..." act on the active application window; a command that is
  // disabled beeps.
  // An error from the command is shown (it never leaves): the answer is then true.
  bool ExecuteCommand(int command);
  std::function<bool(int command)> applicationCommands;
  // The frame has closed for good: the program ends, whatever other windows are open.
  std::function<void()> onClosed;
  // Whether a command of the menus and the tool bar is enabled, as the frame and
  // commandEnabled (unset: every command the frame does not judge) answer.
  bool IsCommandEnabled(int command) const;
  std::function<bool(int command)> commandEnabled;
  // Greys the menu's commands that are not enabled now (when it opens), without a menu
  // the tool bar's (whenever the program is idle).
  void UpdateCommandStates(QMenu* menu = nullptr);
  // The application window that is active in the area; null when none is.
  AppWindow* ActiveAppWindow() const;
  // Closes the script windows while the frame closes; true when none is left (unset:
  // none runs). The frame closes only after them.
  std::function<bool()> closeScripts;
  // Cancels a running macro (closing, a modal message); unset: none runs.
  std::function<void()> cancelMacro;
  // The macro player the application windows' workers pace (null: none).
  void SetMacroPacer(MacroPacer* pacer) { macroPacer_ = pacer; }
  // The macro player's message bar: kept at the bottom left of the MDI area (above the
  // status bar), at most as wide as the area, wherever the frame moves.
  void SetMessageBar(QWidget* bar);
  void PlaceMessageBar();
  // The logon dialog of the program (ShellServices::RunLogon); unset: cancelled.
  std::function<bool(LogonForm& form)> runLogon;
  // The close as the desktop asks for it (SIGTERM): no question, then as any close.
  void CloseWithoutQuestion();
  // What the entry opener, code 4155, the maintenance face and the report opener open and end;
  // null: they answer none.
  void SetJobs(FrameJobs* jobs) { jobs_ = jobs; }
  // Runs an entry the navigation pane offers (the job dispatch).
  std::function<void(const AppRecord& entry)> runEntry;

  // The command an accelerator key gives and runs; false when the key is none.
  bool OnAcceleratorKey(const QKeyEvent& key);

  // The open navigation pane; null while it is closed.
  CNaviCtrl* Navi() const { return navi_; }
  // The rectangle a newly opened pane takes (before the saved one replaces it).
  QRect DefaultNaviRect() const;
  // The MDI area in the frame's client coordinates, where the pane docks.
  QRect DockArea() const;

  // The text of a status pane (59143, 59144, 59137-59139) and of the message pane (0).
  QString StatusPaneText(int pane) const;
  // Fills the client firm and working date panes and the lock keys' panes.
  void UpdateStatusPanes();
  int WaitCursorCount() const { return waitCursors_; }

  // Closes all windows, then the mask cache is cleared and the client firm dialog runs;
  // while windows are still closing it tries again shortly. PostChangeMandant queues it.
  void ChangeMandant();
  // Gives the top-level item with exactly that text (1252) a new pop-up with one item per
  // entry, command base + the old pop-up's item count + position, stored in the entries;
  // nothing when the menu has no such item.
  void FillMenu(const char* topText, AppRecordList& entries, int base);

  // The close repeated without the question (PostCloseRequest queues it).
  void OnCloseRequest() override;
  // Bars shown or hidden by the user's settings.
  void UpdateBars();

  QWidget* Widget() override { return this; }

  // ShellServices.
  bool RunLogon(LogonForm& form) override;
  void ApplyBars() override;
  bool GetClipboardText(CString& text) override;
  void SetClipboardText(const CString& text) override;
  void CopyFocusSelection() override;
  void PasteIntoFocus() override;
  void SetWindowMenu(const std::vector<WindowMenuItem>& items) override;
  bool PumpWaitingMessages() override;
  void ShowWarning(const CString& text) override;
  CString DefaultPrinterName() override;

  // MaintenanceFrame: from any thread, through the frame's jobs on the GUI thread, each
  // entry checked against the user's level first.
  QVTVerw* OpenMaintenance(const AppRecord& entry) override;
  QVTVerw* OpenKeyEditor(const AppRecord& entry) override;
  void StartMaintenance(MaintenanceStart start) override;
  // ScriptReportOpener: from any thread, as the maintenance face.
  DVReportServer* OpenScriptReport(const AppRecord& entry) override;
  // ScriptFormFrame: from any thread, through the frame's jobs on the GUI thread.
  std::intptr_t RunScriptForm(int operation, FormRequest& request) override;
  // EntryOpener: from any thread, through the frame's jobs on the GUI thread, the entry
  // checked against the user's level first.
  void OpenEntry(std::unique_ptr<ChainRequest> request) override;
  // WaitCursorWindow: from any thread, counted on the GUI thread.
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  // WindowInvalidator: from any thread. A mask window's client area is drawn with its
  // page origin below its tabs, so the rectangle goes to the area; another window takes
  // it in its own pixels.
  void InvalidateWindow(const WindowInvalidation& request) override;

 protected:
  std::intptr_t OnCallBack(int code, void* a) override;
  void OnChangeMandant() override { ChangeMandant(); }
  void ShowMessage(int kind, const char* text) override;
  void SetStatusText(const std::string& text) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool RunCommand(int command);
  // Runs open of the jobs for entry on the GUI thread when the user may use the entry.
  QVTVerw* OpenThroughJobs(const AppRecord& entry, QVTVerw* (FrameJobs::*open)(const AppRecord&));
  // The program's settings entries of the last FillMenu of "Einstellungen": text, command.
  std::vector<std::pair<QString, int>> settingsEntries_;
  void BuildStatusBar();
  // Closes all windows; true when the frame may close now. Schedules 4101 while windows
  // or a modal call-back remain.
  bool TryClose();
  void ScheduleCloseRequest();
  void SaveWindowState();
  void ToggleNavi();
  void OpenNavi();
  void DockNavi();
  void SyncViewChecks();

  CQVTApp& app_;
  NaviSource& naviSource_;
  FrameJobs* jobs_ = nullptr;
  MacroPacer* macroPacer_ = nullptr;
  QPointer<QWidget> messageBar_;
  QMdiArea* area_;
  QToolBar* toolBar_;
  std::map<int, QLabel*> panes_;
  QPointer<CNaviCtrl> navi_;
  int waitCursors_ = 0;   // GUI thread only
  bool closeApproved_ = false;
  bool closeScheduled_ = false;
  bool mandantScheduled_ = false;
  bool closing_ = false;
  QString savedTitle_;
};

