// The sub-maintenance of the record maintenance: the one a script or a take-over started,
// how it is started and waited for, the record chosen in it, and the maintenance a mask
// button opened, each held (counted) as the called application until it is given up.
//
// Threads: every operation runs on the worker; what needs a window goes to the main frame
// as a call-back. A wait ends with "cancelled" (117) when the sub-maintenance goes, this
// maintenance closes or the program ends (MaintenanceWait).
#include <memory>
#include <utility>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"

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

int QVTVerw::RunSubMaintenance(int code, std::unique_ptr<QVTMaskKey> key, bool wait) {
  if (Links().MainFrame() == nullptr) return kVerwResultCancelled;
  // Each Enter takes one key field: the sub-maintenance reads the key handed over.
  const std::int32_t enters = key != nullptr ? key->Key().FieldCount() : 0;
  VerwStartBlock block = StartBlockFor(subMaintenance_, 1, std::move(key), *this, Links().Window(), record_.shellApp);
  if (!wait) {
    Links().MainFrame()->Call(code, &block, nullptr);
    return kVerwResultDone;
  }
  Waiting().Expect();  // before the start: a quick answer is kept for the wait
  Links().MainFrame()->Call(code, &block, nullptr);
  for (std::int32_t i = 0; i < enters && subMaintenance_ != nullptr; ++i)
    subMaintenance_->Links().PostRequest(kRequestRunAlways, verwreq::kWindowCommand, 0, verwcmd::kEnter);
  return Waiting().Wait();
}

// The held sub-maintenance is the called application as well: the script reads and writes
// its fields (DVCalledAppGetField/SetField) until it releases it. The hold keeps it alive
// as long as the link stands.
void QVTVerw::HoldSubMaintenance(QVTVerw* other) {
  DropSubMaintenance();
  other->AddRef();
  subMaintenance_ = other;
  subHeld_ = true;
  SetCalledApp(other);
}

void QVTVerw::DropSubMaintenance() {
  QVTVerw* held = subHeld_ ? subMaintenance_ : nullptr;
  subMaintenance_ = nullptr;
  subHeld_ = false;
  if (held == nullptr) return;
  if (CalledApp() == held) SetCalledApp(nullptr);
  held->Release();
}

QVTVerw* QVTVerw::OpenMaintenanceOf(const AppRecord& entry) {
  if (Links().MainFrame() == nullptr) return nullptr;
  AppRecord asked = entry;  // the frame's call takes it as its untyped argument
  return reinterpret_cast<QVTVerw*>(Links().MainFrame()->Call(kCallOpenMaintenance, &asked, nullptr));
}

void QVTVerw::StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result,
                                     int command) {
  HoldButtonMaintenance(&created);
  if (Links().MainFrame() == nullptr) return;  // nothing can start it; the key goes with this call
  VerwStartBlock block = StartBlockFor(&created, result, std::move(key), *this, Links().Window(), record_.shellApp);
  Links().MainFrame()->Call(kCallStartVerwalten, &block, nullptr);
  if (command != 0) created.Links().PostRequest(kRequestRunAlways, verwreq::kWindowCommand, 0, command);
}

int QVTVerw::StartKeyEditorFor(const CString& application, bool wait) {
  AppRecord entry;
  if (!FindAppEntry(application, entry) || Links().MainFrame() == nullptr) return 0;
  auto* editor = reinterpret_cast<QVTVerw*>(Links().MainFrame()->Call(kCallOpenKeyEditor, &entry, nullptr));
  if (editor == nullptr) return 0;
  HoldSubMaintenance(editor);
  if (wait)
    if (AppWindowLink* window = Links().Window()) window->EnableWindow(false);
  RunSubMaintenance(kCallStartKeyEditor, nullptr, wait);
  // The choice is on the record-link stack (or nothing on Escape); the editor goes.
  if (wait) ScriptServer()->DVAppVerwRelease(editor);
  return 1;
}

void QVTVerw::HoldButtonMaintenance(QVTVerw* other) {
  DropButtonMaintenance(nullptr);
  other->AddRef();
  buttonMaintenance_ = other;
  SetCalledApp(other);
}

void QVTVerw::DropButtonMaintenance(const void* ended) {
  QVTVerw* held = buttonMaintenance_;
  if (held == nullptr || (ended != nullptr && ended != static_cast<const QVTApp*>(held))) return;
  buttonMaintenance_ = nullptr;
  if (CalledApp() == held) SetCalledApp(nullptr);
  held->Release();
}
