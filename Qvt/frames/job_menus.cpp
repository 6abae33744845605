#include "Qvt/frames/job_menus.h"

#include <QAction>
#include <QMenu>

#include "Qvt/frames/window_app.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

QMenuBar* g_bar = nullptr;
std::function<void(QMenu&)> g_fill_settings;

void FillJobMenu(QMenu& menu, AppRecordList* jobs, int firstCommand) {
  ClearMenuLater(menu);
  if (jobs == nullptr) {
    menu.setEnabled(false);
    return;
  }
  menu.setEnabled(true);
  if (jobs->empty()) {
    menu.addSeparator()->setEnabled(false);
    return;
  }
  int command = firstCommand;
  for (AppRecord& job : *jobs) {
    job.commandId = command;
    QAction* action = menu.addAction(qvtwin::ToQString(job.name));
    qvtwin::SetCommandId(action, command);
    ++command;
  }
}

}  // namespace

void ClearMenuLater(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    menu.removeAction(action);
    if (action->parent() == &menu) action->deleteLater();
  }
}

void SetMainMenuBar(QMenuBar* bar, std::function<void(QMenu&)> fillSettings) {
  g_bar = bar;
  g_fill_settings = std::move(fillSettings);
}

QMenuBar* MainMenuBar() { return g_bar; }

QMenu* FindMainMenuItem(QMenuBar& bar, const char* text) {
  const QString wanted = qvtwin::ToQString(text);
  for (QAction* action : bar.actions())
    if (action->text() == wanted && action->menu() != nullptr) return action->menu();
  return nullptr;
}

void FillJobMenus(QMenuBar& bar, WindowApp* app) {
  for (const JobMenu& spec : kJobMenus) {
    QMenu* menu = FindMainMenuItem(bar, spec.text);
    if (menu == nullptr) continue;
    FillJobMenu(*menu, app != nullptr ? &app->JobList(spec.kind) : nullptr, spec.firstCommand);
  }
  QMenu* settings = FindMainMenuItem(bar, kSettingsMenuText);
  if (settings != nullptr && g_fill_settings) {
    // The application object's own entries keep the pop-up usable without a window.
    settings->setEnabled(true);
    g_fill_settings(*settings);
  }
}
