// The sub-maintenance of the record maintenance: the one a script or a take-over started,
// how it is started and waited for, the record chosen in it, and the maintenance a mask
// button opened, each held (counted) as the called application until it is given up.
//
// Threads: every operation runs on the worker; what needs a window goes to the main frame
// as a call-back. A wait ends with "cancelled" (117) when the sub-maintenance goes, this
// maintenance closes or the program ends (MaintenanceWait).
#include <memory>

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

int QVTVerw::RunSubMaintenance(int code, std::unique_ptr<QVTMaskKey> key, bool wait) {
  if (MainFrame() == nullptr) return kVerwResultCancelled;
  // Each Enter takes one key field: the sub-maintenance reads the key handed over.
  const std::int32_t enters = key != nullptr ? key->Key().FieldCount() : 0;
  VerwStartBlock block;
  block.target = subMaintenance_;
  block.values[0] = 1;
  block.values[1] = reinterpret_cast<std::intptr_t>(key.release());  // given away with the block
  block.values[2] = reinterpret_cast<std::intptr_t>(static_cast<QVTApp*>(this));
  block.values[3] = reinterpret_cast<std::intptr_t>(GetWindow());
  block.values[4] = reinterpret_cast<std::intptr_t>(record_.shellApp);
  if (!wait) {
    MainFrame()->Call(code, &block, nullptr);
    return kVerwResultDone;
  }
  Waiting().Expect();  // before the start: a quick answer is kept for the wait
  MainFrame()->Call(code, &block, nullptr);
  for (std::int32_t i = 0; i < enters && subMaintenance_ != nullptr; ++i)
    subMaintenance_->PostRequest(kRequestRunAlways, verwreq::kWindowCommand, 0, verwcmd::kEnter);
  return Waiting().Wait();
}

int QVTVerw::ReadChosenRecord(QVTMask* mask) {
  if (RecordLinks().Count() == 0) return 1;  // nothing chosen
  if (mask == nullptr) return -1;
  std::unique_ptr<std::int64_t> link = RecordLinks().Pop();
  std::int64_t position = *link;
  const int result = mask->DRead(&position, 0);
  if (result == 0) mask->ReadKeyPath(1);
  return result;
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
