// The source window (control 1000 of the debug dialog): a read-only text whose context
// menu 1002 sets or removes a breakpoint on the clicked line through the debugger's
// call-back (4865 asks, 4866 sets, 4867 removes). GUI thread only.
#pragma once

#include <QPlainTextEdit>

#include "Qvtcom/base/callmeback.h"
#include "debugger/export.h"

namespace dvdebug {

enum SourceMenuId : int { kMenuSetBreakpoint = 40001, kMenuRemoveBreakpoint = 40002 };

class DVDEBUG_API SourceEdit : public QPlainTextEdit {
 public:
  SourceEdit(CallMeBack& debugger, QWidget* parent);

  // The 1-based line under the point (in the window's coordinates); 0 when none.
  int LineAt(const QPoint& point) const;
  // The menu for a line, built as the context menu shows it (tests look at it).
  QMenu* BuildMenu(int line);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CallMeBack& debugger_;
  int clicked_line_ = 0;
};

}  // namespace dvdebug
