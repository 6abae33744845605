// Running applications opened for entries, in windows of the frame.
#include "Qvt/jobs/app_opening.h"

#include <cstdlib>

#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/user_levels.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// The user's level in the entry's group; -1 for a group without one.
int LevelInGroup(const AppRecord& entry) {
  const std::string levels = UserLevels();
  char* end = nullptr;
  const long group = std::strtol(entry.group.c_str(), &end, 10);
  if (group < 0 || group > 9 || static_cast<std::size_t>(group) >= levels.size()) return -1;
  const char digit = levels[static_cast<std::size_t>(group)];
  return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

}  // namespace

QVTApp* CreateAndOpenApp(const AppRecord& entry) {
  const int level = LevelInGroup(entry);
  if (level < 0) return nullptr;
  QVTApp* running = nullptr;
  try {
    running = new QVTVerw(entry);  // every application in a window of its own maintains records
    // Its chains (EntryOpener), the dialogs its worker runs on the GUI thread (modal tasks), its
    // redraws (WindowInvalidator) and the maintenances it opens go through the program's
    // main window.
    running->Links().SetMainFrame(GetQVTMainWnd());
    running->Links().SetMaintenances(dynamic_cast<MaintenanceFrame*>(GetQVTMainWnd()));
    running->Create(level, false);
    if (!running->OpenApp(entry.appName, false))
      throw QVTError(("Anwendung " + entry.appName + " kann nicht ge\xF6" "ffnet werden").c_str());
    running->Pages().Build();
  } catch (const QVTError& error) {
    if (running != nullptr) {
      running->CloseAll();
      running->Uses().Release();
    }
    ShowErrorDialog(error);  // the user chose it: the window that does not open says why
    return nullptr;
  }
  return running;
}

AppWindow* OpenAppWindow(const std::function<AppWindow*(WindowApp*)>& open, const AppRecord& entry,
                         AppWindowStart start) {
  if (entry.fileName.empty()) return nullptr;
  QVTApp* running = CreateAndOpenApp(entry);
  if (running == nullptr) return nullptr;
  try {
    running->MenuJobs().Load(entry.appName);
  } catch (const QVTError& error) {
    ShowErrorDialog(error);  // the application opens without its jobs
  }
  auto* app = new WindowApp(running);
  app->releaseOnClose = true;
  if (start == AppWindowStart::kKeyEditor && !app->ShowKeyEditorGroup()) {
    app->ReleaseUnclosed();  // the running application goes with it
    return nullptr;
  }
  AppWindow* window = open(app);
  auto* verw = dynamic_cast<QVTVerw*>(running);
  if (verw == nullptr || window == nullptr) return window;
  switch (start) {
    case AppWindowStart::kKeyEntry:  // without caller
      verw->Start(MaintenanceStartKind::kVerwalten, 0, nullptr, nullptr, nullptr, nullptr);
      break;
    case AppWindowStart::kPresets:
      verw->StartPresetEntry(nullptr);
      break;
    case AppWindowStart::kNone:
    case AppWindowStart::kKeyEditor:
      break;
  }
  return window;
}

QVTApp* RunningAppOf(AppWindow* window) {
  if (window == nullptr || window->GetApp() == nullptr) return nullptr;
  return window->GetApp()->Running();
}
