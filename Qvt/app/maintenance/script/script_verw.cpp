// The maintenance's script face for the sub-maintenance a script creates, starts, waits
// for, reads the chosen record of and releases; the function-key labels, the editor state
// and the key editor of a line item.
//
// A wait ends with "cancelled" (117) when the sub-maintenance goes, this maintenance
// closes or the program ends (MaintenanceWait).
#include <memory>
#include <string>

#include "Qvt/app/maintenance/script/maintenance_script.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/record_link_stack.h"
#include "Qvt/app/script_seams.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "platform/base/hook_registry.h"

namespace {

struct CommandLabelSetterHook {
  using Value = CommandLabelSetter;
  static constexpr char kName[] = "qvt.command_label_setter";
};

struct CommandLabelGetterHook {
  using Value = CommandLabelGetter;
  static constexpr char kName[] = "qvt.command_label_getter";
};

inline constexpr int kFirstLabelCommand = 100;
inline constexpr int kLastLabelCommand = 209;
inline constexpr std::size_t kLabelChars = 11;

std::string ScriptText(const SString& text) { return std::string(text.GetData(), static_cast<std::size_t>(text.Len())); }

}  // namespace

CommandLabelSetter SetCommandLabelSetter(CommandLabelSetter setter) {
  return platform::ProgramHooks().Install<CommandLabelSetterHook>(setter);
}

CommandLabelGetter SetCommandLabelGetter(CommandLabelGetter getter) {
  return platform::ProgramHooks().Install<CommandLabelGetterHook>(getter);
}

CString CommandLabel(int command) {
  CommandLabelGetter getter = platform::ProgramHooks().Get<CommandLabelGetterHook>();
  if (getter == nullptr) return CString();
  const CString label = getter(command);
  const auto first = label.find_first_not_of(' ');
  if (first == CString::npos) return CString();
  return label.substr(first, label.find_last_not_of(' ') - first + 1);
}

// The application base's answers: the maintenance adds nothing to them.
int MaintenanceScript::DVAppChain(int job, int subJob, SString application, SString program, SString keyText) {
  return context_.ChainApplication(job, subJob, application, program, keyText);
}

int MaintenanceScript::DVAppBNLock() { return parameters_.bn_lock(); }

int MaintenanceScript::DVAppBNUnlock() {
  parameters_.bn_unlock();
  return 0;
}

int MaintenanceScript::DVAppIsBaseEditor() { return context_.IsEditMode() ? 1 : 0; }

int MaintenanceScript::DVAppIsBaseKeyRequest() { return context_.IsEnterMode() ? 1 : 0; }

int MaintenanceScript::DVAppSetFunctionkey(int key, SString label) {
  if (key < kFirstLabelCommand || key > kLastLabelCommand) return 0;
  std::string text = ScriptText(label);
  if (text.size() > kLabelChars) text.resize(kLabelChars);
  if (CommandLabelSetter setter = platform::ProgramHooks().Get<CommandLabelSetterHook>()) setter(key, CString(text));
  return 0;
}

int MaintenanceScript::DVAppKeyEditor(SString application, int /*number*/) {
  if (context_.GetAppMode() != verwmode::kLines) return 0;
  context_.SetAppMode(verwmode::kWaitKeyEditor);
  const int result = context_.StartKeyEditorFor(CString(ScriptText(application)), true);
  context_.SetAppMode(verwmode::kLines);
  return result;
}

QVTVerw* MaintenanceScript::DVAppVerwCreate(SString name) {
  AppRecord entry;
  if (!context_.FindAppEntry(CString(ScriptText(name)), entry)) return nullptr;
  QVTVerw* created = called_.OpenMaintenanceOf(entry);
  if (created == nullptr) return nullptr;
  called_.HoldSubMaintenance(created);
  if (AppWindowLink* window = context_.OwnWindow()) window->EnableWindow(false);
  return created;
}

int MaintenanceScript::DVAppVerwalten(QVTVerw* maintenance, QVTDVKey* key) {
  if (maintenance == nullptr || maintenance != called_.SubMaintenance()) return -1;
  const std::int32_t saved = context_.GetAppMode();
  context_.SetAppMode(verwmode::kWaitMaintenance);
  called_.RunSubMaintenance(MaintenanceStartKind::kVerwalten, key != nullptr ? std::make_unique<QVTMaskKey>(*key) : nullptr);
  context_.SetAppMode(saved);
  return 0;
}

int MaintenanceScript::DVAppVerwErfassen(QVTVerw* maintenance) {
  if (maintenance == nullptr || maintenance != called_.SubMaintenance()) return -1;
  links_.Clear();
  called_.RunSubMaintenance(MaintenanceStartKind::kErfassen, nullptr);
  return links_.Count() > 0 ? 1 : 0;
}

int MaintenanceScript::DVAppVerwGet(QVTVerw* maintenance, QVTMask* mask) {
  if (maintenance == nullptr || maintenance != called_.SubMaintenance()) return -1;
  return ReadChosenRecord(mask);
}

int MaintenanceScript::DVAppVerwRelease(QVTVerw* maintenance) {
  return called_.ReleaseSubMaintenance(maintenance) ? 0 : -1;
}

int MaintenanceScript::ReadChosenRecord(QVTMask* mask) {
  if (links_.Count() == 0) return 1;  // nothing chosen
  if (mask == nullptr) return -1;
  std::unique_ptr<std::int64_t> link = links_.Pop();
  std::int64_t position = *link;
  const int result = mask->DRead(&position, 0);
  if (result == 0) mask->ReadKeyPath(1);
  return result;
}
