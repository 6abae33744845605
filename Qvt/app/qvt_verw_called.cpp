// The maintenances a record maintenance starts and holds: opened and started through the
// main frame, waited for, each held (counted) as the called application until it is given
// up.
#include "Qvt/app/qvt_verw_called.h"

#include <memory>
#include <utility>

#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// The start of a maintenance for caller (2221, 2222, 2224): result code, key given away with
// the block, the calling application, its window to disable, the shell application.
VerwStartBlock StartBlockFor(QVTVerw* target, std::intptr_t result, std::unique_ptr<QVTMaskKey> key, QVTApp& caller,
                             AppWindowLink* callerWindow, void* shellApp) {
  VerwStartBlock block;
  block.target = target;
  block.values[0] = result;
  block.values[1] = reinterpret_cast<std::intptr_t>(key.release());  // given away with the block
  block.values[2] = reinterpret_cast<std::intptr_t>(&caller);
  block.values[3] = reinterpret_cast<std::intptr_t>(callerWindow);
  block.values[4] = reinterpret_cast<std::intptr_t>(shellApp);
  return block;
}

}  // namespace

// ---- the sub-maintenance ----

int CalledMaintenances::RunSubMaintenance(int code, std::unique_ptr<QVTMaskKey> key, bool wait) {
  CallMeBack* frame = context_.MainFrame();
  if (frame == nullptr) return kVerwResultCancelled;
  // Each Enter takes one key field: the sub-maintenance reads the key handed over.
  const std::int32_t enters = key != nullptr ? key->Key().FieldCount() : 0;
  VerwStartBlock block =
      StartBlockFor(sub_, 1, std::move(key), context_.CallerApp(), context_.OwnWindow(), record_.shellApp);
  if (!wait) {
    frame->Call(code, &block, nullptr);
    return kVerwResultDone;
  }
  MaintenanceWait& waiting = context_.Waiting();
  waiting.Expect();  // before the start: a quick answer is kept for the wait
  frame->Call(code, &block, nullptr);
  for (std::int32_t i = 0; i < enters && sub_ != nullptr; ++i)
    sub_->Links().PostRequest(kRequestRunAlways, verwreq::kWindowCommand, 0, verwcmd::kEnter);
  return waiting.Wait();
}

// The held sub-maintenance is the called application as well: the script reads and writes
// its fields (DVCalledAppGetField/SetField) until it releases it. The hold keeps it alive
// as long as the link stands.
void CalledMaintenances::HoldSubMaintenance(QVTVerw* other) {
  DropSubMaintenance();
  other->AddRef();
  sub_ = other;
  subHeld_ = true;
  context_.SetCalledApp(other);
}

void CalledMaintenances::DropSubMaintenance() {
  QVTVerw* held = subHeld_ ? sub_ : nullptr;
  sub_ = nullptr;
  subHeld_ = false;
  if (held == nullptr) return;
  if (context_.CalledApp() == held) context_.SetCalledApp(nullptr);
  held->Release();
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
  CallMeBack* frame = context_.MainFrame();
  if (!context_.FindAppEntry(application, entry) || frame == nullptr) return 0;
  auto* editor = reinterpret_cast<QVTVerw*>(frame->Call(kCallOpenKeyEditor, &entry, nullptr));
  if (editor == nullptr) return 0;
  HoldSubMaintenance(editor);
  if (wait)
    if (AppWindowLink* window = context_.OwnWindow()) window->EnableWindow(false);
  RunSubMaintenance(kCallStartKeyEditor, nullptr, wait);
  // The choice is on the record-link stack (or nothing on Escape); the editor goes.
  if (wait) ReleaseSubMaintenance(editor);
  return 1;
}

// ---- the maintenance of a button, look-up or line ----

QVTVerw* CalledMaintenances::OpenMaintenanceOf(const AppRecord& entry) {
  CallMeBack* frame = context_.MainFrame();
  if (frame == nullptr) return nullptr;
  AppRecord asked = entry;  // the frame's call takes it as its untyped argument
  return reinterpret_cast<QVTVerw*>(frame->Call(kCallOpenMaintenance, &asked, nullptr));
}

void CalledMaintenances::StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key,
                                                std::intptr_t result, int command) {
  HoldButtonMaintenance(&created);
  CallMeBack* frame = context_.MainFrame();
  if (frame == nullptr) return;  // nothing can start it; the key goes with this call
  VerwStartBlock block =
      StartBlockFor(&created, result, std::move(key), context_.CallerApp(), context_.OwnWindow(), record_.shellApp);
  frame->Call(kCallStartVerwalten, &block, nullptr);
  if (command != 0) created.Links().PostRequest(kRequestRunAlways, verwreq::kWindowCommand, 0, command);
}

void CalledMaintenances::HoldButtonMaintenance(QVTVerw* other) {
  DropButtonMaintenance(nullptr);
  other->AddRef();
  buttonMaintenance_ = other;
  context_.SetCalledApp(other);
}

void CalledMaintenances::DropButtonMaintenance(const QVTApp* ended) {
  QVTVerw* held = buttonMaintenance_;
  if (held == nullptr || (ended != nullptr && ended != static_cast<const QVTApp*>(held))) return;
  buttonMaintenance_ = nullptr;
  if (context_.CalledApp() == held) context_.SetCalledApp(nullptr);
  held->Release();
}

void CalledMaintenances::DropAll() {
  DropSubMaintenance();
  DropButtonMaintenance(nullptr);
}

// ---- the maintenance's own side ----

bool QVTVerw::FindAppEntry(const CString& name, AppRecord& entry) {
  try {
    AppRecordLink link;
    if (!link.IsValid()) return false;
    AppRecordList list;
    link.ListByApp(list, name);
    if (list.empty()) return false;
    entry = list.front();
    return true;
  } catch (const QVTError& error) {
    FatalError(error);
  }
  return false;
}

int QVTVerw::StartKeyEditorFor(const CString& application, bool wait) { return called_.StartKeyEditorFor(application, wait); }
