// The maintenance as key editor: opened by name for a caller that wants one record of
// another application's table, it runs in mode 8 in the key field editor window and
// hands the chosen record's link back (163), or none on Escape.
//
// Threads: OpenKeyEditor on the opener's worker (the window work goes to the main
// frame); OnKeyEditorCommand on the key editor's worker.
#include "Qvt/app/maintenance/lookups/maintenance_lookups.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvtappl/mask/mask_key.h"

int MaintenanceLookups::OpenKeyEditor(const CString& application, bool wait) {
  AppRecord entry;
  if (!verw_.FindAppEntry(application, entry) || verw_.MainFrame() == nullptr) return 0;
  auto* editor = reinterpret_cast<QVTVerw*>(verw_.MainFrame()->Call(kCallOpenKeyEditor, &entry, nullptr));
  if (editor == nullptr) return 0;
  verw_.HoldSubMaintenance(editor);
  if (wait)
    if (AppWindowLink* window = verw_.GetWindow()) window->EnableWindow(false);
  verw_.RunSubMaintenance(kCallStartKeyEditor, nullptr, wait);
  // The choice is on the record-link stack (or nothing on Escape); the editor goes.
  if (wait) verw_.ScriptServer()->DVAppVerwRelease(editor);
  return 1;
}

int MaintenanceLookups::OnKeyEditorCommand(int command) {
  MaintenanceWindow* window = verw_.Window();
  if (window == nullptr || window->FocusControl() == nullptr) return 0;
  // The user may have moved to another key path in the window.
  if (const int shown = window->KeyNumber(); shown > 0) record_.keyNumber = shown;
  record_.keyField = verw_.KeyFieldOf(record_.keyNumber);
  if (record_.keyField != nullptr) verw_.Pages().FocusField(record_.keyField);
  // A record read through another mask (the reference mask) is no choice of this key.
  QVTMask* main = verw_.Files().MaskAt(1);
  if (record_.status == 2 && record_.keyMask != nullptr && record_.keyMask != main) record_.status = 0;
  record_.keyMask = main;
  record_.keyNumberInMask = record_.keyNumber;
  return verw_.OnRecordCommand(command);
}
