// Entries carry the command numbers of the "&Bearbeiten" menu; the shortcut after the tab
// is only shown: the keys themselves reach the field through the program's key table.
#include "Qvt/windows/app/field_context_menu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QString>

#include "Qvt/jobs/app_commands.h"
#include "Qvtappl/print/field_control.h"
#include "platform/window/ids.h"

namespace {

// The action keeps a reference to the field, so the field must outlive the menu. Calling through
// the member pointer is virtual, so each control's own override runs.
void AddFieldCommand(QMenu& menu, const char* utf8, int command, bool enabled, FieldControl& field,
                     void (FieldControl::*run)()) {
  QAction* action = menu.addAction(QString::fromUtf8(utf8));
  qvtwin::SetCommandId(action, command);
  action->setEnabled(enabled);
  QObject::connect(action, &QAction::triggered, [&field, run] { (field.*run)(); });
}

}  // namespace

// The enabled states are fixed when the menu is built, so build it anew for each showing. Copy and
// select-all do not depend on editable: a read-only field still offers them.
std::unique_ptr<QMenu> MakeFieldContextMenu(QLineEdit& edit, FieldControl& field) {
  auto menu = std::make_unique<QMenu>(&edit);
  const bool editable = !edit.isReadOnly() && edit.isEnabled();
  AddFieldCommand(*menu, "&Ausschneiden\tStrg+X", kCmdEditCut, editable && field.CanCut(), field, &FieldControl::Cut);
  AddFieldCommand(*menu, "&Kopieren\tStrg+C", kCmdEditCopy, field.CanCopy(), field, &FieldControl::Copy);
  AddFieldCommand(*menu, "E&infügen\tStrg+V", kCmdEditPaste, editable && field.CanPaste(), field,
                  &FieldControl::Paste);
  menu->addSeparator();
  QAction* all = menu->addAction(QString::fromUtf8("Alles &markieren"));
  all->setEnabled(!edit.text().isEmpty());
  QObject::connect(all, &QAction::triggered, &edit, &QLineEdit::selectAll);
  return menu;
}

void ShowFieldContextMenu(QLineEdit& edit, FieldControl& field, const QPoint& at) {
  const std::unique_ptr<QMenu> menu = MakeFieldContextMenu(edit, field);
  // exec waits until the menu closes, and the chosen entry runs before it returns; only then is
  // the menu destroyed.
  menu->exec(at);
}
