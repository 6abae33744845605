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
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"

int MaintenanceLookups::OnKeyEditorCommand(int command) {
  if (context_.FocusControl() == nullptr) return 0;
  // The user may have moved to another key path in the window.
  if (const int shown = context_.ShownKeyNumber(); shown > 0) record_.keyNumber = shown;
  record_.keyField = context_.KeyFieldOf(record_.keyNumber);
  if (record_.keyField != nullptr) pages_.FocusField(record_.keyField);
  // A record read through another mask (the reference mask) is no choice of this key.
  QVTMask* main = context_.MainMask();
  if (record_.status == 2 && record_.keyMask != nullptr && record_.keyMask != main) record_.status = 0;
  record_.keyMask = main;
  record_.keyNumberInMask = record_.keyNumber;
  return context_.OnRecordCommand(command);
}
