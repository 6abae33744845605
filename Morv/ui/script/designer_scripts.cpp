/*
 * Connects the designer's main frame with its script list and its source editor. The menu action
 * leads to OnRunScript, which lets the user choose an entry and passes it with the edited command
 * line to RunScriptEntry, along with the shared record of running scripts.
 */
#include "Morv/ui/script/designer_scripts.h"

#include <QAction>

#include "Morv/ui/script/script_dialogs.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"
#include "script_editor/dv_doc.h"
#include "script_editor/dv_frame.h"
#include "script_editor/dv_view.h"

namespace morvui {

QAction* DesignerScripts::CreateRunScriptAction(QWidget* parent) {
  auto* action = new QAction(QStringLiteral("Makro ausführen\tStrg+M"), parent);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  qvtwin::SetCommandId(action, kCmdRunScript);
  // The connection ends with parent, its context object, but it captures this, so the
  // DesignerScripts must live as long as the action can be triggered.
  QObject::connect(action, &QAction::triggered, parent, [this, parent] { OnRunScript(parent); });
  return action;
}

std::string DesignerScripts::ListPath() const { return host_.ProgramFolder() + morvscript::kScriptListName; }

bool DesignerScripts::OnRunScript(QWidget* parent) {
  CExecMacDlg dialog(ListPath(), parent);
  // OK with no row selected gives Chosen() -1, which must be caught before it is used as an index.
  if (dialog.DoModal() != qvtwin::kIdOk || dialog.Chosen() < 0) return false;
  const morvscript::ScriptListEntry entry = dialog.Entries()[static_cast<std::size_t>(dialog.Chosen())];
  return morvscript::RunScriptEntry(host_, running_, entry, dialog.CommandLine());
}

CDVView* OpenDesignerSource(QMdiArea& area, DvEditorHost& host, const std::string& path, std::string* failure) {
  auto document = std::make_unique<CDVDoc>(DvVariant::kDesigner, host);
  CDVView* view = OpenDvFrame(area, *document);
  if (!document->Load(path, failure)) {
    view->Frame()->close();
    return nullptr;
  }
  // OpenDvFrame chose its title before Load ran, so the path is shown from here.
  view->Frame()->setWindowTitle(qvtwin::ToQString(path));
  DeleteWithLastView(std::move(document));
  return view;
}

}  // namespace morvui
