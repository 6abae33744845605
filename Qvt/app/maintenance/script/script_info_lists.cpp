// The info lists a script opens through its maintenance (DVAppFinfoCreate to
// DVAppFinfoRelease): the program's maker builds the handle, the main frame runs it on
// the GUI thread as a modal task while the script's worker waits, and the records chosen in
// it arrive as links on the record-link stack (4122), which DVAppFinfoGet reads from.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/maintenance/script/maintenance_script.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/gui_task.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/base/hook_registry.h"

namespace {

struct ScriptInfoListsHook {
  using Value = ScriptInfoLists;
  static constexpr char kName[] = "qvt.script_info_lists";
};

ScriptInfoLists InstalledLists() { return platform::ProgramHooks().Get<ScriptInfoListsHook>(); }

bool Complete(const ScriptInfoLists& lists) {
  return lists.create != nullptr && lists.setBrowseName != nullptr && lists.modalTask != nullptr &&
         lists.destroy != nullptr;
}

std::optional<std::string> KeyText(const QVTDVKey* key) {
  if (key == nullptr) return std::nullopt;
  const QVTMaskKey text(*key);
  if (text.GetKey() == nullptr) return std::nullopt;
  return std::string(text.GetKey(), static_cast<std::size_t>(text.GetLen()));
}

std::string ListText(const SString& text) { return std::string(text.GetData(), static_cast<std::size_t>(text.Len())); }

}  // namespace

ScriptInfoLists SetScriptInfoLists(ScriptInfoLists lists) {
  return platform::ProgramHooks().Install<ScriptInfoListsHook>(std::move(lists));
}

bool MaintenanceScript::IsLiveList(DVAppFinfoDlg* list) {
  std::lock_guard hold(listsMutex_);
  return list != nullptr && std::find(liveLists_.begin(), liveLists_.end(), list) != liveLists_.end();
}

DVAppFinfoDlg* MaintenanceScript::DVAppFinfoCreate(QVTMask* mask, QVTDVKey* from, int keyNumber, QVTDVKey* to, SString text) {
  links_.Clear();
  const ScriptInfoLists lists = InstalledLists();
  if (mask == nullptr || !Complete(lists)) return nullptr;
  ScriptInfoListParams params;
  params.mask = mask;
  params.startKey = KeyText(from);
  params.keyNumber = keyNumber;
  params.endKey = KeyText(to);
  params.text = ListText(text);
  DVAppFinfoDlg* list = lists.create(context_.Application(), params);
  if (list == nullptr) return nullptr;
  std::lock_guard hold(listsMutex_);
  liveLists_.push_back(list);
  return list;
}

SString MaintenanceScript::DVAppFinfoSetBrowseName(DVAppFinfoDlg* list, SString name) {
  const ScriptInfoLists lists = InstalledLists();
  if (!IsLiveList(list) || !Complete(lists)) return SString("");
  return SString(lists.setBrowseName(context_.Application(), *list, ListText(name)).c_str());
}

int MaintenanceScript::DVAppFinfoDoModal(DVAppFinfoDlg* list) {
  if (!IsLiveList(list)) return 0;
  // Links chosen before (a sub-maintenance, an earlier run) are taken without the list.
  if (links_.Count() > 0) return 1;
  const ScriptInfoLists lists = InstalledLists();
  GuiTaskRunner* frame = context_.MainFrameRunner();
  if (frame == nullptr || !Complete(lists)) return 0;
  try {
    frame->RunModal(*lists.modalTask(*list));
  } catch (const QVTError&) {
    // A list that cannot run leaves nothing chosen; the script goes on.
  }
  return links_.Count() > 0 ? 1 : 0;
}

int MaintenanceScript::DVAppFinfoGet(DVAppFinfoDlg* list, QVTMask* mask) {
  if (!IsLiveList(list)) return -1;
  return ReadChosenRecord(mask);
}

int MaintenanceScript::DVAppFinfoRelease(DVAppFinfoDlg* list) {
  {
    std::lock_guard hold(listsMutex_);
    auto found = std::find(liveLists_.begin(), liveLists_.end(), list);
    if (list == nullptr || found == liveLists_.end()) return -1;
    liveLists_.erase(found);
  }
  const ScriptInfoLists lists = InstalledLists();
  if (Complete(lists)) lists.destroy(list);
  links_.Clear();
  return 0;
}

void MaintenanceScript::DropInfoLists() {
  std::vector<DVAppFinfoDlg*> left;
  {
    std::lock_guard hold(listsMutex_);
    left.swap(liveLists_);
  }
  const ScriptInfoLists lists = InstalledLists();
  if (lists.destroy == nullptr) return;
  for (DVAppFinfoDlg* list : left) lists.destroy(list);
}
