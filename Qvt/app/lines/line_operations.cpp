// The line editing's own operations as scripts call them: each answers the current line
// afterwards, 0 while no lines are edited.
#include "Qvt/app/lines/maintenance_lines.h"
#include "Qvt/app/lines/pos_line_editor.h"

int MaintenanceLines::InsertPosLine() {
  PosLineEditor* editor = LineEditor();
  return editor != nullptr ? editor->InsertPosLine() : 0;
}

int MaintenanceLines::DeletePosLine() {
  PosLineEditor* editor = LineEditor();
  return editor != nullptr ? editor->DeletePosLine() : 0;
}

int MaintenanceLines::PosLineUp() {
  PosLineEditor* editor = LineEditor();
  return editor != nullptr ? editor->PosLineUp() : 0;
}

int MaintenanceLines::PosLineDown() {
  PosLineEditor* editor = LineEditor();
  return editor != nullptr ? editor->PosLineDown() : 0;
}

int MaintenanceLines::GotoPosLine(int n) {
  PosLineEditor* editor = LineEditor();
  return editor != nullptr ? editor->GotoPosLine(n) : 0;
}
