// The maintenances one record maintenance starts and holds: the sub-maintenance a script,
// a take-over of lines or a key editor created (held, counted, from its creation to its
// release) and the maintenance a mask button, a key look-up or a line opened (held as the
// called application until it has handed its result). Both are opened and started through
// the main frame; a script waits for the sub-maintenance's answer.
//
// Threads: every operation runs on the worker of the calling maintenance, except
// DropAll, which its closing runs on the GUI thread; what needs a window goes to the main
// frame (MaintenanceFrame), which opens and starts on the GUI thread. A wait ends with "cancelled" (117) when the sub-maintenance goes,
// the calling maintenance closes or the program ends (MaintenanceWait).
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/app_seams.h"
#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_string.h"

class AppWindowLink;
class MaintenanceWait;
class QVTApp;
class QVTBaseApp;
class QVTMaskKey;
class QVTVerw;
struct AppRecord;
struct RecordState;

// What the held maintenances need of the maintenance that calls them.
class CalledMaintenancesContext {
 public:
  // The main frame that opens and starts maintenances, null without one.
  virtual MaintenanceFrame* Maintenances() const = 0;
  // The calling maintenance's own window (disabled while a sub-maintenance runs for a
  // script), null without one.
  virtual AppWindowLink* OwnWindow() const = 0;
  // The application a started maintenance hands its result to.
  virtual QVTApp& CallerApp() = 0;
  // The called application of the caller, which scripts reach (DVCalledAppGetField).
  virtual QVTBaseApp* CalledApp() const = 0;
  virtual void SetCalledApp(QVTBaseApp* called) = 0;
  // The wait of a script on the caller.
  virtual MaintenanceWait& Waiting() = 0;
  // The application list entry of name; false when there is none.
  virtual bool FindAppEntry(const CString& name, AppRecord& entry) = 0;

 protected:
  ~CalledMaintenancesContext() = default;
};

class QVT_APP_API CalledMaintenances {
 public:
  // record: the calling maintenance's record state (its shell application goes with every
  // start).
  CalledMaintenances(CalledMaintenancesContext& context, RecordState& record) : context_(context), record_(record) {}
  CalledMaintenances(const CalledMaintenances&) = delete;
  CalledMaintenances& operator=(const CalledMaintenances&) = delete;

  // ---- the sub-maintenance ----
  // The held sub-maintenance, null without one.
  QVTVerw* SubMaintenance() const { return sub_; }
  // Holds other as the sub-maintenance (counted) and as the called application, giving up
  // the one held before.
  void HoldSubMaintenance(QVTVerw* other);
  void DropSubMaintenance();
  // Starts the sub-maintenance through the main frame as kind with key handed over (one
  // Enter per key field); with wait, waits for it: 163 when it ended with a record, 117
  // when it was cancelled or went away.
  int RunSubMaintenance(MaintenanceStartKind kind, std::unique_ptr<QVTMaskKey> key, bool wait = true);
  // Ends the hold on the sub-maintenance m: it closes without asking (unless its window
  // has gone already), the caller's window takes input again. False when m is not the
  // sub-maintenance.
  bool ReleaseSubMaintenance(QVTVerw* m);
  // Opens the key editor of the application list entry application through the main
  // frame and starts it as the sub-maintenance; with wait, waits for the user's choice
  // (its link lands on the record-link stack) and releases it. 0 when there is no such
  // entry or no key editor was made.
  int StartKeyEditorFor(const CString& application, bool wait);

  // ---- the maintenance of a button, look-up or line ----
  // The maintenance of entry, opened through the main frame; null without a main frame or
  // when none was made.
  QVTVerw* OpenMaintenanceOf(const AppRecord& entry);
  // Starts created (opened by OpenMaintenanceOf) for the caller to maintain a record, with
  // result as its result code, held as the called application until it has handed its result; key is
  // given away to it, command (0: none) posted to it after the start.
  void StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result, int command);
  // The maintenance ended has handed its result: the hold on it ends (null: on whatever is
  // held).
  void DropButtonMaintenance(const QVTApp* ended);

  // Gives up every hold (the caller closes or goes).
  void DropAll();

 private:
  void HoldButtonMaintenance(QVTVerw* other);
  // What a start for the caller hands target: kind, result code, key (given away), the
  // caller, its window and the shell's value.
  MaintenanceStart StartFor(QVTVerw* target, MaintenanceStartKind kind, int result, std::unique_ptr<QVTMaskKey> key);

  CalledMaintenancesContext& context_;
  RecordState& record_;
  QVTVerw* sub_ = nullptr;
  bool subHeld_ = false;           // a reference on sub_ is held
  QVTVerw* buttonMaintenance_ = nullptr;  // held
};

// Runs start on its target on the GUI thread (as the main frame's StartMaintenance does):
// QVTVerw::Start with the start's kind and values, the key editor's result code 1
// whatever the start says. False without a target.
QVT_APP_API bool RunMaintenanceStart(MaintenanceStart start);
