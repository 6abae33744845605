// The presets of the record maintenance: mode 7 and the preset file of the main mask.
#include <string>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/presets.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/user_filename.h"
#include "Qvtdb/qvt_paths.h"

namespace {
// Names, reads and writes the preset file of the main mask and answers the keys while presets are
// edited. The file name comes from the mask's name; an empty name runs through both path functions
// and makes WritePresets give up. Loading offers the user's path and the shared one, writing goes
// to the user's alone. LoadPresets also serves record entry, where StartEdit calls it for new
// records.
constexpr const char* kTextPresetsNotWritten = "Vorbesetzung konnte nicht gespeichert werden: ";
}  // namespace

// A mask named "abc" gives "abc.pre"; a name that IsPresetName rejects gives an empty text.
CString QVTVerw::PresetFileName() {
  const CString name = GetMaskName(MaskAt(1));
  return IsPresetName(name) ? name + ".pre" : CString();
}

CString QVTVerw::UserPresetPath() {
  const CString name = PresetFileName();
  return name.empty() ? CString() : BuildUserFilename(name);
}

// No separator is put in front of "qvt", so the data path has to bring its own: "D:\data\" leads
// to "D:\data\qvt\abc.pre".
CString QVTVerw::SharedPresetPath() {
  const CString name = PresetFileName();
  if (name.empty()) return CString();
  const SString data = QVTDataPath();
  return CString(data.GetData(), static_cast<std::size_t>(data.Len())) + "qvt\\" + name;
}

// False has two meanings: no mask or file name, which stays silent, or a failed write, which the
// user is told with the reason.
bool QVTVerw::WritePresets() {
  QVTMask* main = MaskAt(1);
  const CString path = UserPresetPath();
  if (main == nullptr || path.empty()) return false;
  std::string error;
  if (WritePresetFile(path, PresetText(*main), &error)) return true;
  QVTMessageBox((kTextPresetsNotWritten + error).c_str(), kMbIconExclamation, BaseWindow());
  return false;
}

void QVTVerw::LoadPresets() {
  QVTMask* main = MaskAt(1);
  if (main == nullptr) return;
  // If neither path yields a text, the mask's fields keep their values.
  if (const auto text = ReadPresetFile(UserPresetPath(), SharedPresetPath())) ApplyPresets(*text, *main);
}

int QVTVerw::OnPresetCommand(int command) {
  MaintenanceWindow* window = Window();
  CallMeBack* focus = window != nullptr ? window->FocusControl() : nullptr;
  switch (command) {
    case verwcmd::kEnter:
      // The typed text goes into its field before the focus moves. The command travels in the
      // pointer argument as a number, not as an address.
      ControlCall(focus, fieldcode::kStore, reinterpret_cast<void*>(static_cast<intptr_t>(command)));
      if (NextEditField(focus, command) != nullptr) return 1;
      // Reached when the page has no further field: on page 1 of 2 Enter turns the page, on page 2
      // of 2 it is refused.
      if (CurrentPage() < PageCount()) return OnFieldCommand(verwcmd::kPageDown);
      Refuse();
      return 1;
    case verwcmd::kTab:
    case verwcmd::kBackTab:
      return OnFieldCommand(command);
    case 135:
    case verwcmd::kStore:
      // The control with the focus may hold text its field does not have yet; without this step it
      // would be missing from the file.
      ControlCall(focus, fieldcode::kStore, reinterpret_cast<void*>(static_cast<intptr_t>(command)));
      // A preset that was not written keeps the window open with its values.
      if (!WritePresets()) return 1;
      SetChanged(false);
      SendClose();
      return 1;
    // Closes without writing and leaves the changed mark as it is.
    case verwcmd::kEscape:
      SendClose();
      return 1;
    case verwcmd::kPrint:
    case verwcmd::kPrintPreview:
      documents_.PrintWithDefaultForm(command == verwcmd::kPrintPreview);
      return 1;
    default:
      Refuse();
      return 1;
  }
}
