// The record maintenance as scripts reach it (DVAppServer): the function-key labels, the
// editor state, the key editor of a line item and the sub-maintenance a script creates,
// starts, waits for, reads the chosen record of and releases.
//
// Threads: every operation runs on the worker that runs the script; what needs a window
// goes to the main frame as a call-back. A wait ends with "cancelled" (117) when the
// sub-maintenance goes, this maintenance closes or the program ends (MaintenanceWait).
#include <atomic>
#include <memory>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"

namespace {

std::atomic<CommandLabelSetter> labelSetter{nullptr};

inline constexpr int kFirstLabelCommand = 100;
inline constexpr int kLastLabelCommand = 209;
inline constexpr std::size_t kLabelChars = 11;

std::string ScriptText(const SString& text) { return std::string(text.GetData(), static_cast<std::size_t>(text.Len())); }

}  // namespace

CommandLabelSetter SetCommandLabelSetter(CommandLabelSetter setter) { return labelSetter.exchange(setter); }

int QVTVerw::DVAppIsBaseEditor() { return IsEditMode() ? 1 : 0; }

int QVTVerw::DVAppIsBaseKeyRequest() { return IsEnterMode() ? 1 : 0; }

int QVTVerw::DVAppSetFunctionkey(int key, SString label) {
  if (key < kFirstLabelCommand || key > kLastLabelCommand) return 0;
  std::string text = ScriptText(label);
  if (text.size() > kLabelChars) text.resize(kLabelChars);
  if (CommandLabelSetter setter = labelSetter.load()) setter(key, CString(text));
  return 0;
}

int QVTVerw::DVAppKeyEditor(SString application, int /*number*/) {
  if (GetAppMode() != verwmode::kLines) return 0;
  SetAppMode(verwmode::kWaitKeyEditor);
  const int result = StartKeyEditorFor(CString(ScriptText(application)), true);
  SetAppMode(verwmode::kLines);
  return result;
}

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

QVTVerw* QVTVerw::DVAppVerwCreate(SString name) {
  AppRecord entry;
  if (!FindAppEntry(CString(ScriptText(name)), entry)) return nullptr;
  if (MainFrame() == nullptr) return nullptr;
  auto* created = reinterpret_cast<QVTVerw*>(MainFrame()->Call(kVerwCallOpenMaintenance, &entry, nullptr));
  if (created == nullptr) return nullptr;
  HoldSubMaintenance(created);
  if (AppWindowLink* window = GetWindow()) window->EnableWindow(false);
  return created;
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
  block.values[4] = reinterpret_cast<std::intptr_t>(shellApp_);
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

int QVTVerw::DVAppVerwalten(QVTVerw* maintenance, QVTDVKey* key) {
  if (maintenance == nullptr || maintenance != subMaintenance_) return -1;
  const std::int32_t saved = GetAppMode();
  SetAppMode(verwmode::kWaitMaintenance);
  RunSubMaintenance(kVerwCallStartVerwalten, key != nullptr ? std::make_unique<QVTMaskKey>(*key) : nullptr);
  SetAppMode(saved);
  return 0;
}

int QVTVerw::DVAppVerwErfassen(QVTVerw* maintenance) {
  if (maintenance == nullptr || maintenance != subMaintenance_) return -1;
  ClearRecordLinks();
  RunSubMaintenance(kVerwCallStartErfassen, nullptr);
  return RecordLinkCount() > 0 ? 1 : 0;
}

int QVTVerw::DVAppVerwGet(QVTVerw* maintenance, QVTMask* mask) {
  if (maintenance == nullptr || maintenance != subMaintenance_) return -1;
  return ReadChosenRecord(mask);
}

int QVTVerw::ReadChosenRecord(QVTMask* mask) {
  if (RecordLinkCount() == 0) return 1;  // nothing chosen
  if (mask == nullptr) return -1;
  std::unique_ptr<std::int64_t> link = PopRecordLink();
  std::int64_t position = *link;
  const int result = mask->DRead(&position, 0);
  if (result == 0) mask->ReadKeyPath(1);
  return result;
}

int QVTVerw::DVAppVerwRelease(QVTVerw* maintenance) {
  if (maintenance == nullptr || maintenance != subMaintenance_) return -1;
  {
    std::lock_guard hold(maintenance->closingMutex_);
    if (!maintenance->windowGone_) {
      maintenance->SetChanged(false);  // it closes without asking
      if (AppWindowLink* window = maintenance->GetWindow()) window->PostClose();
    }
  }
  DropSubMaintenance();
  if (AppWindowLink* window = GetWindow()) window->EnableWindow(true);
  return 0;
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
