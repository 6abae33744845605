// The document's lines as scripts reach them: the line editing's own operations, the
// bookings of lines and the refreshes of the head and the lines.
//
// Scripts run on the worker, the thread of the line editing, so the editor is called
// directly; the line window learns of changes through the editor's view and the window
// message it is posted.
#include <cstdint>
#include <cstdlib>

#include "Qvt/app/maintenance/script/maintenance_script.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"

int MaintenanceScript::DVAppPosSave(int line) { return verw_.Lines().GotoPosLine(line); }

int MaintenanceScript::DVAppPosInsert() { return verw_.Lines().InsertPosLine(); }

int MaintenanceScript::DVAppPosBuchen(int line, int reverse) { return verw_.RuleRuns().BookLine(line, reverse != 0); }

int MaintenanceScript::DVAppBelegPosBuchen(int line, int reverse) {
  verw_.RuleRuns().BookLines(line, reverse != 0);
  return 0;
}

int MaintenanceScript::DVAppPosDelete() { return verw_.Lines().DeletePosLine(); }

int MaintenanceScript::DVAppPosCsrDown() { return verw_.Lines().PosLineDown(); }

int MaintenanceScript::DVAppPosCsrUp() { return verw_.Lines().PosLineUp(); }

int MaintenanceScript::DVAppPosGoto(int line) {
  // As request 23, but at once: the script reads the line it asked for right after.
  verw_.Lines().GoToLine(line);
  return line;
}

int MaintenanceScript::DVAppPosAll() {
  if (PosLineEditor* editor = verw_.Lines().LineEditor()) editor->ShowAll();
  return 0;
}

int MaintenanceScript::DVAppRefreshBaseControls() {
  if (!verw_.State().IsEditMode()) return 0;
  verw_.Pages().UpdateControls(true);
  return 1;
}

int MaintenanceScript::DVAppRefreshPosControls() {
  if (verw_.State().IsEditMode() || std::atoi(verw_.Documents().SystemValue("__silent").c_str()) != 0) return 0;
  if (PosLineEditor* editor = verw_.Lines().LineEditor()) editor->ShowAll();
  // The line-item window redraws its rows with the new state.
  if (AppWindowLink* window = verw_.GetAppWindow()) window->PostRedraw();
  return 1;
}
