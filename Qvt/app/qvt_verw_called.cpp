// The maintenances a record maintenance starts and holds: opened and started through the
// main frame, waited for, each held (counted) as the called application until it is given
// up.
#include "Qvt/app/qvt_verw_called.h"

#include <cassert>
#include <memory>
#include <utility>

#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtcom/store/qvterror.h"

// ---- the sub-maintenance ----

MaintenanceStart CalledMaintenances::StartFor(QVTVerw* target, MaintenanceStartKind kind, int result,
                                              std::unique_ptr<QVTMaskKey> key) {
  MaintenanceStart start;
  start.target = target;
  start.kind = kind;
  start.resultCode = result;
  start.key = std::move(key);
  start.caller = &context_.CallerApp();
  start.callerWindow = context_.OwnWindow();
  start.shellApp = record_.shellApp;
  return start;
}

int CalledMaintenances::RunSubMaintenance(MaintenanceStartKind kind, std::unique_ptr<QVTMaskKey> key, bool wait) {
  MaintenanceFrame* frame = context_.Maintenances();
  if (frame == nullptr) return shellcmd::kEscape;
  // Each Enter takes one key field: the sub-maintenance reads the key handed over.
  const std::int32_t enters = key != nullptr ? key->Key().FieldCount() : 0;
  MaintenanceStart start = StartFor(sub_, kind, 1, std::move(key));
  if (!wait) {
    frame->StartMaintenance(std::move(start));
    return shellcmd::kOk;
  }
  MaintenanceWait& waiting = context_.Waiting();
  waiting.Expect();  // before the start: a quick answer is kept for the wait
  frame->StartMaintenance(std::move(start));
  for (std::int32_t i = 0; i < enters && sub_ != nullptr; ++i)
    sub_->Links().PostRequest(kRequestRunAlways, verwreq::kWindowCommand, 0, shellcmd::kEnter);
  return waiting.Wait();
}

// The held sub-maintenance is the called application as well: the script reads and writes
// its fields (DVCalledAppGetField/SetField) until it releases it. The hold keeps it alive
// as long as the link stands.
void CalledMaintenances::HoldSubMaintenance(QVTVerw* other) {
  // A maintenance the frame opened for this one: never this one itself, which would hold
  // itself alive.
  assert(other != nullptr && static_cast<QVTApp*>(other) != &context_.CallerApp());
  DropSubMaintenance();
  other->Uses().AddRef();
  sub_ = other;
  subHeld_ = true;
  context_.SetCalledApp(other);
}

void CalledMaintenances::DropSubMaintenance() {
  assert(!subHeld_ || sub_ != nullptr);  // a hold always has its maintenance
  QVTVerw* held = subHeld_ ? sub_ : nullptr;
  sub_ = nullptr;
  subHeld_ = false;
  if (held == nullptr) return;
  if (context_.CalledApp() == held) context_.SetCalledApp(nullptr);
  held->Uses().Release();
}

bool CalledMaintenances::ReleaseSubMaintenance(QVTVerw* m) {
  if (m == nullptr || m != sub_) return false;
  m->Caller().CloseReleased();
  DropSubMaintenance();
  if (AppWindowLink* window = context_.OwnWindow()) window->EnableWindow(true);
  return true;
}

int CalledMaintenances::StartKeyEditorFor(const CString& application, bool wait) {
  AppRecord entry;
  MaintenanceFrame* frame = context_.Maintenances();
  if (!context_.FindAppEntry(application, entry) || frame == nullptr) return 0;
  QVTVerw* editor = frame->OpenKeyEditor(entry);
  if (editor == nullptr) return 0;
  HoldSubMaintenance(editor);
  if (wait)
    if (AppWindowLink* window = context_.OwnWindow()) window->EnableWindow(false);
  RunSubMaintenance(MaintenanceStartKind::kKeyEditor, nullptr, wait);
  // The choice is on the record-link stack (or nothing on Escape); the editor goes.
  if (wait) ReleaseSubMaintenance(editor);
  return 1;
}

// ---- the maintenance of a button, look-up or line ----

QVTVerw* CalledMaintenances::OpenMaintenanceOf(const AppRecord& entry) {
  MaintenanceFrame* frame = context_.Maintenances();
  return frame != nullptr ? frame->OpenMaintenance(entry) : nullptr;
}

void CalledMaintenances::StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key,
                                                std::intptr_t result, int command) {
  HoldButtonMaintenance(&created);
  MaintenanceFrame* frame = context_.Maintenances();
  if (frame == nullptr) return;  // nothing can start it; the key goes with this call
  frame->StartMaintenance(
      StartFor(&created, MaintenanceStartKind::kVerwalten, static_cast<int>(result), std::move(key)));
  if (command != 0) created.Links().PostRequest(kRequestRunAlways, verwreq::kWindowCommand, 0, command);
}

void CalledMaintenances::HoldButtonMaintenance(QVTVerw* other) {
  assert(other != nullptr && static_cast<QVTApp*>(other) != &context_.CallerApp());  // as HoldSubMaintenance
  DropButtonMaintenance(nullptr);
  other->Uses().AddRef();
  buttonMaintenance_ = other;
  context_.SetCalledApp(other);
}

void CalledMaintenances::DropButtonMaintenance(const QVTApp* ended) {
  QVTVerw* held = buttonMaintenance_;
  if (held == nullptr || (ended != nullptr && ended != static_cast<const QVTApp*>(held))) return;
  buttonMaintenance_ = nullptr;
  if (context_.CalledApp() == held) context_.SetCalledApp(nullptr);
  held->Uses().Release();
}

void CalledMaintenances::DropAll() {
  DropSubMaintenance();
  DropButtonMaintenance(nullptr);
}

// ---- the maintenance's own side ----

bool RunMaintenanceStart(MaintenanceStart start) {
  QVTVerw* target = start.target;
  if (target == nullptr) return false;
  QVTMaskKey* key = start.key.release();  // the target's from here on
  // A key editor always reports with 1.
  const int resultCode = start.kind == MaintenanceStartKind::kKeyEditor ? 1 : start.resultCode;
  target->Start(start.kind, resultCode, key, start.caller, start.callerWindow, start.shellApp);
  return true;
}
