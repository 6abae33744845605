// Entries carry the command numbers of the "&Bearbeiten" menu; the shortcut after the tab
// is only shown: the keys themselves reach the field through the program's key table.
#include "Qvt/windows/app/field_context_menu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QString>

#include "Qvt/windows/app/field_codes.h"
#include "Qvtcom/base/callmeback.h"
#include "platform/window/ids.h"

namespace {

constexpr int kCommandCut = 57635;
constexpr int kCommandCopy = 57634;
constexpr int kCommandPaste = 57637;

bool FieldAnswers(CallMeBack& field, int code) { return field.Call(code, nullptr, nullptr) != 0; }

void AddFieldCommand(QMenu& menu, const char* utf8, int command, bool enabled, CallMeBack& field, int code) {
  QAction* action = menu.addAction(QString::fromUtf8(utf8));
  qvtwin::SetCommandId(action, command);
  action->setEnabled(enabled);
  QObject::connect(action, &QAction::triggered, [&field, code] { field.Call(code, nullptr, nullptr); });
}

}  // namespace

std::unique_ptr<QMenu> MakeFieldContextMenu(QLineEdit& edit, CallMeBack& field) {
  auto menu = std::make_unique<QMenu>(&edit);
  const bool editable = !edit.isReadOnly() && edit.isEnabled();
  AddFieldCommand(*menu, "&Ausschneiden\tStrg+X", kCommandCut, editable && FieldAnswers(field, fieldcode::kCanCut),
                  field, fieldcode::kCut);
  AddFieldCommand(*menu, "&Kopieren\tStrg+C", kCommandCopy, FieldAnswers(field, fieldcode::kCanCopy), field,
                  fieldcode::kCopy);
  AddFieldCommand(*menu, "E&infügen\tStrg+V", kCommandPaste, editable && FieldAnswers(field, fieldcode::kCanPaste),
                  field, fieldcode::kPaste);
  menu->addSeparator();
  QAction* all = menu->addAction(QString::fromUtf8("Alles &markieren"));
  all->setEnabled(!edit.text().isEmpty());
  QObject::connect(all, &QAction::triggered, &edit, &QLineEdit::selectAll);
  return menu;
}

void ShowFieldContextMenu(QLineEdit& edit, CallMeBack& field, const QPoint& at) {
  const std::unique_ptr<QMenu> menu = MakeFieldContextMenu(edit, field);
  menu->exec(at);
}
