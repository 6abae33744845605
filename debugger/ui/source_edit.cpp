/*
 * Turns a right click into a breakpoint change. contextMenuEvent finds the clicked line with
 * LineAt, BuildMenu asks the debugger whether that line has a breakpoint, and the chosen action
 * sends the matching code back through the same call-back. The widget keeps no breakpoint list of
 * its own, so each menu asks afresh.
 */
#include "debugger/ui/source_edit.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBlock>
#include <cstdint>

#include "dvcommon/debug_codes.h"
#include "platform/window/ids.h"

namespace dvdebug {

namespace {

void* LineArgument(int line) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(line)); }

}  // namespace

SourceEdit::SourceEdit(CallMeBack& debugger, QWidget* parent) : QPlainTextEdit(parent), debugger_(debugger) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  qvtwin::SetControlId(this, 1000);
}

int SourceEdit::LineAt(const QPoint& point) const {
  QTextCursor cursor = cursorForPosition(point);
  int line = cursor.blockNumber();
  // Block numbers start at 0, so the first line gives 1 and 0 stays free for "no line".
  return line >= 0 && line < document()->blockCount() ? line + 1 : 0;
}

QMenu* SourceEdit::BuildMenu(int line) {
  // The actions read this member when they fire, after BuildMenu has returned, so a later call
  // redirects an earlier menu too.
  clicked_line_ = line;
  auto* menu = new QMenu(this);
  menu->setObjectName("1002");
  QAction* set = menu->addAction("Breakpoint setzen");
  QAction* remove = menu->addAction(QString::fromUtf8("Breakpoint l\xC3\xB6schen"));
  qvtwin::SetCommandId(set, kMenuSetBreakpoint);
  qvtwin::SetCommandId(remove, kMenuRemoveBreakpoint);
  bool present = debugger_.Call(kCodeHasLine, LineArgument(clicked_line_), nullptr) != 0;
  set->setEnabled(!present);
  remove->setEnabled(present);
  connect(set, &QAction::triggered, this,
          [this] { debugger_.Call(kCodeAddLine, LineArgument(clicked_line_), nullptr); });
  connect(remove, &QAction::triggered, this,
          [this] { debugger_.Call(kCodeRemoveLine, LineArgument(clicked_line_), nullptr); });
  return menu;
}

void SourceEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = BuildMenu(LineAt(event->pos()));
  // exec blocks until the menu closes, so a chosen action has run before the delete.
  menu->exec(event->globalPos());
  delete menu;
}

}  // namespace dvdebug
