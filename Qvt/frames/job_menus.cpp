#include "Qvt/frames/job_menus.h"

#include <QAction>
#include <QMenu>

#include "Qvt/frames/window_app.h"
#include "platform/base/hook_registry.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

// The main window's menu bar and what fills its settings pop-up, installed by the frame.
struct MainMenuBarHook {
  using Value = QMenuBar*;
  static constexpr char kName[] = "qvt.main_menu_bar";
};
struct SettingsFillerHook {
  using Value = std::function<void(QMenu&)>;
  static constexpr char kName[] = "qvt.settings_filler";
};

void FillJobMenu(QMenu& menu, AppRecordList* jobs, int firstCommand) {
  ClearMenuLater(menu);
  if (jobs == nullptr) {
    menu.setEnabled(false);
    return;
  }
  // An empty list keeps its one disabled separator and greys the item, so that no open
  // menu offers nothing.
  menu.setEnabled(!jobs->empty());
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
  platform::ProgramHooks().Install<MainMenuBarHook>(bar);
  platform::ProgramHooks().Install<SettingsFillerHook>(std::move(fillSettings));
}

QMenuBar* MainMenuBar() { return platform::ProgramHooks().Get<MainMenuBarHook>(); }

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
  const std::function<void(QMenu&)> fillSettings = platform::ProgramHooks().Get<SettingsFillerHook>();
  if (settings != nullptr && fillSettings) {
    // The application object's own entries keep the pop-up usable without a window.
    settings->setEnabled(true);
    fillSettings(*settings);
  }
}
