// The document's lines as scripts reach them (DVAppServer): the line editing's own
// operations, the bookings of lines and the refreshes of the head and the lines.
//
// Threads: scripts run on the worker, the thread of the line editing, so the editor is
// called directly; the line window learns of changes through the editor's view and the
// window message it is posted.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_lines.h"
#include "Qvt/app/qvt_verw_lines_internal.h"

namespace {

// The line-item window refreshes its state (function keys, scroll range).
constexpr std::uint32_t kMsgLinesChanged = 4159;

}  // namespace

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

int QVTVerw::DVAppPosSave(int line) { return GotoPosLine(line); }

int QVTVerw::DVAppPosInsert() { return InsertPosLine(); }

int QVTVerw::DVAppPosBuchen(int line, int reverse) { return BookLine(line, reverse != 0); }

int QVTVerw::DVAppBelegPosBuchen(int line, int reverse) {
  BookLines(line, reverse != 0);
  return 0;
}

int QVTVerw::DVAppPosDelete() { return DeletePosLine(); }

int QVTVerw::DVAppPosCsrDown() { return PosLineDown(); }

int QVTVerw::DVAppPosCsrUp() { return PosLineUp(); }

int QVTVerw::DVAppPosGoto(int line) {
  // As request 23, but at once: the script reads the line it asked for right after.
  if (lines_ != nullptr) lines_->editor->GoToLine(std::clamp(line, 1, lines_->buffer->Count() + 1));
  return line;
}

int QVTVerw::DVAppPosAll() {
  if (PosLineEditor* editor = LineEditor()) editor->ShowAll();
  return 0;
}

int QVTVerw::DVAppRefreshBaseControls() {
  if (!IsEditMode()) return 0;
  UpdateControls(true);
  return 1;
}

int QVTVerw::DVAppRefreshPosControls() {
  if (IsEditMode() || std::atoi(SystemValue("__silent").c_str()) != 0) return 0;
  if (PosLineEditor* editor = LineEditor()) editor->ShowAll();
  if (AppWindowLink* window = GetAppWindow()) window->PostWindowMessage(kMsgLinesChanged, 0, 0);
  return 1;
}
