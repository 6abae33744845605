// The presets of the maintenance over the preset file: the paths by the main mask's name,
// loading into and writing from the main mask, and mode 7's commands.
#include "Qvt/app/maintenance/presets/maintenance_presets.h"

#include <string>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/maintenance/presets/preset_file.h"
#include "Qvt/app/maintenance/records/entry_fields.h"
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
  const CString name = context_.GetMaskName(context_.MainMask());
  // Both paths are built from this name, so a refused one comes back empty and each path function
  // passes the empty string on. A mask named kunden gives kunden.pre.
  return IsPresetName(name) ? name + ".pre" : CString();
}

CString MaintenancePresets::UserPath() {
  const CString name = FileName();
  // An empty path means there is no user file: Write gives up on it and ReadPresetFile skips it.
  return name.empty() ? CString() : BuildUserFilename(name);
}

CString MaintenancePresets::SharedPath() {
  const CString name = FileName();
  if (name.empty()) return CString();
  const SString data = QVTDataPath();
  // The data path is joined without a separator, so it has to end in one already.
  return CString(data.GetData(), static_cast<std::size_t>(data.Len())) + "qvt\\" + name;
}

// Only a failed file write shows a message; without a main mask or a usable name the answer is
// just false. PresetText also empties zero fields in the mask itself, so the mask can change even
// when the write then fails.
bool MaintenancePresets::Write() {
  QVTMask* main = context_.MainMask();
  const CString path = UserPath();
  if (main == nullptr || path.empty()) return false;
  std::string error;
  if (WritePresetFile(path, PresetText(main->FieldFace()), &error)) return true;
  QVTMessageBox((kTextPresetsNotWritten + error).c_str(), kMbIconExclamation, context_.MessageParent());
  return false;
}

void MaintenancePresets::Load() {
  QVTMask* main = context_.MainMask();
  if (main == nullptr) return;
  // Only fields named in the text are overwritten, the others keep their values; without a
  // readable file the mask stays as it is.
  if (const auto text = ReadPresetFile(UserPath(), SharedPath())) ApplyPresets(*text, main->FieldFace());
}

int MaintenancePresets::OnCommand(int command) {
  FieldControl* focus = context_.FocusControl();
  switch (command) {
    case shellcmd::kEnter:
      pages_.StoreControl(focus, command);
      if (pages_.NextEditField(focus, command) != nullptr) return 1;
      // Reached when the page has no further field: on page 2 of 3 Enter pages down, on page 3 it
      // is refused.
      if (pages_.Current() < pages_.Count()) return fields_.OnCommand(shellcmd::kPageDown);
      context_.Refuse();
      return 1;
    case shellcmd::kTab:
    case shellcmd::kBackTab:
      return fields_.OnCommand(command);
    case 135:
    case shellcmd::kStore:
      // Write reads the fields, so what is still in the focused control has to be stored first.
      pages_.StoreControl(focus, command);
      // A preset that was not written keeps the window open with its values.
      if (!Write()) return 1;
      context_.SetChanged(false);
      context_.SendClose();
      return 1;
    // Nothing is stored or written here, so the preset file keeps its old values.
    case shellcmd::kEscape:
      context_.SendClose();
      return 1;
    case shellcmd::kPrint:
    case shellcmd::kPrintPreview:
      context_.PrintWithDefaultForm(command == shellcmd::kPrintPreview);
      return 1;
    default:
      context_.Refuse();
      return 1;
  }
}
