// The presets of the maintenance over the preset file: the paths by the main mask's name,
// loading into and writing from the main mask, and mode 7's commands.
#include "Qvt/app/maintenance/presets/maintenance_presets.h"

#include <string>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/maintenance/presets/preset_file.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/user_filename.h"
#include "Qvtdb/qvt_paths.h"

namespace {
constexpr const char* kTextPresetsNotWritten = "Vorbesetzung konnte nicht gespeichert werden: ";
}  // namespace

CString MaintenancePresets::FileName() {
  const CString name = verw_.GetMaskName(verw_.Files().MaskAt(1));
  return IsPresetName(name) ? name + ".pre" : CString();
}

CString MaintenancePresets::UserPath() {
  const CString name = FileName();
  return name.empty() ? CString() : BuildUserFilename(name);
}

CString MaintenancePresets::SharedPath() {
  const CString name = FileName();
  if (name.empty()) return CString();
  const SString data = QVTDataPath();
  return CString(data.GetData(), static_cast<std::size_t>(data.Len())) + "qvt\\" + name;
}

bool MaintenancePresets::Write() {
  QVTMask* main = verw_.Files().MaskAt(1);
  const CString path = UserPath();
  if (main == nullptr || path.empty()) return false;
  std::string error;
  if (WritePresetFile(path, PresetText(*main), &error)) return true;
  QVTMessageBox((kTextPresetsNotWritten + error).c_str(), kMbIconExclamation, verw_.BaseWindow());
  return false;
}

void MaintenancePresets::Load() {
  QVTMask* main = verw_.Files().MaskAt(1);
  if (main == nullptr) return;
  if (const auto text = ReadPresetFile(UserPath(), SharedPath())) ApplyPresets(*text, *main);
}

int MaintenancePresets::OnCommand(int command) {
  MaintenanceWindow* window = verw_.Window();
  CallMeBack* focus = window != nullptr ? window->FocusControl() : nullptr;
  switch (command) {
    case verwcmd::kEnter:
      verw_.Pages().ControlCall(focus, fieldcode::kStore, reinterpret_cast<void*>(static_cast<intptr_t>(command)));
      if (verw_.Pages().NextEditField(focus, command) != nullptr) return 1;
      if (verw_.Pages().Current() < verw_.Pages().Count()) return verw_.Fields().OnCommand(verwcmd::kPageDown);
      verw_.Refuse();
      return 1;
    case verwcmd::kTab:
    case verwcmd::kBackTab:
      return verw_.Fields().OnCommand(command);
    case 135:
    case verwcmd::kStore:
      verw_.Pages().ControlCall(focus, fieldcode::kStore, reinterpret_cast<void*>(static_cast<intptr_t>(command)));
      // A preset that was not written keeps the window open with its values.
      if (!Write()) return 1;
      verw_.SetChanged(false);
      verw_.SendClose();
      return 1;
    case verwcmd::kEscape:
      verw_.SendClose();
      return 1;
    case verwcmd::kPrint:
    case verwcmd::kPrintPreview:
      verw_.Documents().PrintWithDefaultForm(command == verwcmd::kPrintPreview);
      return 1;
    default:
      verw_.Refuse();
      return 1;
  }
}
