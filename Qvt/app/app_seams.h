// What a running application (QVTApp) needs of its surroundings, as seams: its window
// (messages sent and posted to it, closing, enabling) and the runtime shell's services
// (running a job of the shell, opening a record maintenance, a script window). The
// window program installs its own; tests install fakes. Without a shell the services do
// nothing. Qt-free.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Qvt/app/export.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/print/field_control.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_memfile.h"
#include "Qvtappl/tools/tools_string.h"

class AppWindowLink;
class CallMeBack;
class FieldControl;
class MaintenanceWindow;
class QVTApp;
class QVTVerw;

// Call-back codes of the runtime program's main frame (its CallMeBack, which runs them on
// the GUI thread) that applications and their scripts send.
// A script's form operations (first: the form request): open, close, prepare and end
// spooling, output.
inline constexpr int kCallOpenForm = 2301;
inline constexpr int kCallCloseForm = 2302;
inline constexpr int kCallPrepareSpool = 2303;
inline constexpr int kCallEndSpool = 2304;

// The worker request that runs a key command in the application (the window's keys and
// the maintenance's own posts; a: the virtual key, data: the command).
namespace verwreq {
inline constexpr int kCommand = 16;
}  // namespace verwreq

inline constexpr int kCallOutputForm = 2305;

// What an application's window reports to the application behind it, on the GUI thread:
// its field controls' clicks and buttons (FieldOwner) and the function tab the user
// chose. An application takes them through AppLinks::Reports().
class QVT_APP_API AppWindowReports : public FieldOwner {
 public:
  // A function tab was selected: kind 1 for tab 0, 2 for a tab while extra tabs are
  // shown, 3 for a job's tab; function: the tab's number.
  virtual void OnFunctionTab(int /*kind*/, int /*function*/) {}
};

// What DVAppChain hands to the main frame: the entry found, the key text and the
// selection data of the calling application.
struct ChainRequest {
  AppRecord job;
  CString keyText;
  std::unique_ptr<CQVTMemFile> selection;  // none when the caller had none
};

// The main frame as an application's chains meet it: from any thread, the application of
// the request's entry is opened on the GUI thread (when the user may use the entry) with
// its key text and selection data, and the call returns when that is done.
class QVT_APP_API EntryOpener {
 public:
  virtual ~EntryOpener();
  virtual void OpenEntry(std::unique_ptr<ChainRequest> request) = 0;
};

// How a record maintenance opened for another application starts: maintaining a record
// (key entry, or the record of the key handed over), entering one new record, or as the
// key editor (its result code is always 1).
enum class MaintenanceStartKind { kVerwalten, kErfassen, kKeyEditor };

// The start of a record maintenance for a caller: what it reports its result to and how.
struct MaintenanceStart {
  QVTVerw* target = nullptr;
  MaintenanceStartKind kind = MaintenanceStartKind::kVerwalten;
  int resultCode = 0;                   // the code the result is reported to the caller with
  std::unique_ptr<QVTMaskKey> key;      // the key to read at once, given to the target; none
  QVTApp* caller = nullptr;             // the application that gets the result; none
  AppWindowLink* callerWindow = nullptr;  // the window disabled meanwhile; none
  void* shellApp = nullptr;             // the shell's value, handed on to what it opens
};

// The main frame as record maintenances meet it: it opens and starts maintenances for a
// worker or a script thread. Each call runs on the GUI thread and returns when it is done;
// a QVTError raised there is thrown again in the calling thread. A frame that is gone
// opens nothing.
class QVT_APP_API MaintenanceFrame {
 public:
  virtual ~MaintenanceFrame();
  // The new maintenance of the entry in a window of its own; null when the user may not
  // use the entry or none was made.
  virtual QVTVerw* OpenMaintenance(const AppRecord& entry) = 0;
  // The key editor of the entry in a window of its key editor group; null as above.
  virtual QVTVerw* OpenKeyEditor(const AppRecord& entry) = 0;
  // Starts start.target (opened by one of the above) as start says.
  virtual void StartMaintenance(MaintenanceStart start) = 0;
};

// The window that shows an application. The calls come from any thread: the waiting
// ones run on the window's thread and return when it is done, the Post ones queue their
// work behind what the window has queued already and return at once. A window that is
// gone ignores them.
class QVT_APP_API AppWindowLink {
 public:
  virtual ~AppWindowLink();
  // Shows page (from 1) and answers the page the window shows then; 0 shows nothing.
  virtual int ShowPage(int /*page*/) { return 0; }
  // Lets the application create its field controls, of every page when allPages.
  virtual void CreateControls(bool /*allPages*/) {}
  // Refreshes the field controls whose refresh the window deferred, at once even while
  // it is busy.
  virtual void RefreshDeferredNow() {}
  // Queues a menu job of sub-job 5, 11 or 12 for the window (the job stays the caller's
  // and must outlive the application's job list).
  virtual void PostMenuJob(int /*subJob*/, const AppRecord& /*job*/) {}
  // Queues command as if its key had been pressed in the window.
  virtual void PostKeyCommand(int /*command*/) {}
  // Queues a redraw of what the window collected as changed (the line-item rows).
  virtual void PostRedraw() {}
  // Asks the window to close (the window asks the application first).
  virtual void PostClose() = 0;
  virtual void EnableWindow(bool enable) = 0;
  // Whether the window is a mask window (QVTAppWindow); report dialogs are not.
  virtual bool IsMaskWindow() const { return true; }
  // The window as the parent of boxes and dialogs; null when it has none.
  virtual CallMeBack* AsCallMeBack() { return nullptr; }
  // Runs call on a field control of the window, on the thread the controls live on; the
  // application's worker reaches its controls only so. A control that went away is not
  // called.
  virtual void OnControl(FieldControl& control, const std::function<void(FieldControl&)>& call);
  // Whether the window takes input (a window disabled while another runs for it does not).
  virtual bool IsWindowEnabled() const { return true; }
  // The window's record maintenance side (maintenance_window.h); null when it has none.
  virtual MaintenanceWindow* AsMaintenanceWindow() { return nullptr; }
  // Refreshes the field controls whose refresh the window deferred, unless the window is
  // busy; true when it refreshed any.
  virtual bool FlushDeferredRefreshes() { return false; }
};

// An invalidation the main frame carries out on the GUI thread: the window, a rectangle
// in the masks' logical units (thousandths of an inch, y up) or none for the whole
// window, and whether the background is erased.
struct WindowInvalidation {
  AppWindowLink* window = nullptr;
  const CRect* rect = nullptr;
  bool erase = true;
};

// The main frame as an application's redraws meet it: from any thread, the invalidation
// runs on the GUI thread and the call returns when it is done. A frame that is gone, or a
// window that is no longer shown, does nothing.
class QVT_APP_API WindowInvalidator {
 public:
  virtual ~WindowInvalidator();
  virtual void InvalidateWindow(const WindowInvalidation& request) = 0;
};

// The runtime shell's services for running applications (CQVTApp's part of them).
class QVT_APP_API RunningAppShell {
 public:
  virtual ~RunningAppShell();
  // Runs a job of the shell (CQVTApp::RunJob).
  virtual void RunJob(const AppRecord& job) = 0;
  // Opens a record maintenance of application for the job (CQVTApp::OpenVerw).
  virtual void OpenVerw(const AppRecord& job, const CString& application) = 0;
  // Creates a script window titled programName as a child of the main frame, gives it
  // owner (may be null), loads the program with app as its call-back and commandLine,
  // and starts its "MacMain" asynchronously.
  virtual void OpenScriptWindow(const CString& programName, const CString& commandLine, QVTApp& app,
                                QVTApp* owner) = 0;
  // The application closes: its window leaves the shell's list of open windows.
  virtual void RemoveWindow(AppWindowLink& window) = 0;
  // The warning beep before a refusal or a question.
  virtual void Beep() {}
  // Shows message n of the runtime's message file (errmsg) filled with argument (may be
  // empty); the program shows it in its message window.
  virtual void ShowNumberedMessage(int /*n*/, const CString& /*argument*/) {}
  // Prints the application's current record with the form of job (null: the
  // application's default form), with page view when preview; 1 when a form was output.
  virtual int PrintRecordForm(QVTApp& /*app*/, const AppRecord* /*job*/, bool /*preview*/) { return 0; }
};

// Installs shell (null: none) and answers the one it replaces. The shell stays the
// caller's and must outlive its installation. Thread-safe.
QVT_APP_API RunningAppShell* SetRunningAppShell(RunningAppShell* shell);
QVT_APP_API RunningAppShell* GetRunningAppShell();
