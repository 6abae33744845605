// The line editing's own operations as the application base offers them: each answers the
// current line afterwards, 0 while no lines are edited.
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_lines.h"

int QVTVerw::InsertPosLine() {
  PosLineEditor* editor = LineEditor();
  return editor != nullptr ? editor->InsertPosLine() : 0;
}

int QVTVerw::DeletePosLine() {
  PosLineEditor* editor = LineEditor();
  return editor != nullptr ? editor->DeletePosLine() : 0;
}

int QVTVerw::PosLineUp() {
  PosLineEditor* editor = LineEditor();
  return editor != nullptr ? editor->PosLineUp() : 0;
}

int QVTVerw::PosLineDown() {
  PosLineEditor* editor = LineEditor();
  return editor != nullptr ? editor->PosLineDown() : 0;
}

int QVTVerw::GotoPosLine(int n) {
  PosLineEditor* editor = LineEditor();
  return editor != nullptr ? editor->GotoPosLine(n) : 0;
}
