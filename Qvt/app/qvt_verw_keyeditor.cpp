// The record maintenance as key editor: opened by name for a caller that wants one record
// of another application's table, it runs in mode 8 in the key field editor window and
// hands the chosen record's link back (163), or none on Escape.
//
// Threads: StartKeyEditorFor on the opener's worker (the window work goes to the main
// frame); OnKeyEditorCommand on the key editor's worker.
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvtappl/mask/mask_key.h"

int QVTVerw::StartKeyEditorFor(const CString& application, bool wait) {
  AppRecord entry;
  if (!FindAppEntry(application, entry) || MainFrame() == nullptr) return 0;
  auto* editor = reinterpret_cast<QVTVerw*>(MainFrame()->Call(kVerwCallOpenKeyEditor, &entry, nullptr));
  if (editor == nullptr) return 0;
  HoldSubMaintenance(editor);
  if (wait)
    if (AppWindowLink* window = GetWindow()) window->EnableWindow(false);
  RunSubMaintenance(kVerwCallStartKeyEditor, nullptr, wait);
  // The choice is on the record-link stack (or nothing on Escape); the editor goes.
  if (wait) script_.DVAppVerwRelease(editor);
  return 1;
}

int QVTVerw::OnKeyEditorCommand(int command) {
  MaintenanceWindow* window = Window();
  if (window == nullptr || window->FocusControl() == nullptr) return 0;
  // The user may have moved to another key path in the window.
  if (const int shown = window->KeyNumber(); shown > 0) keyNumber_ = shown;
  keyField_ = KeyFieldOf(keyNumber_);
  if (keyField_ != nullptr) FocusField(keyField_);
  // A record read through another mask (the reference mask) is no choice of this key.
  if (recordState_ == 2 && keyMask_ != nullptr && keyMask_ != MaskAt(1)) recordState_ = 0;
  keyMask_ = MaskAt(1);
  keyNumberInMask_ = keyNumber_;
  return OnRecordCommand(command);
}
