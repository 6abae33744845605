// Every entry of the main frame's menus, with the demo installation loaded and the
// customers' window open, chosen once as a person would: no entry may end the program or
// let an error other than the system's own leave its command; the dialogs it opens are
// closed as a person would close them. "Einstellungen" offers the settings sheet, "Listen"
// and "Aktionen" the customers' jobs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Qvt/frames/app_window.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace menutest {

using namespace std::chrono_literals;
using programtest::FindTopLevel;

struct MenuEntry {
  int command;
  std::string path;  // "Ansicht/Symbolleiste"
};

void CollectEntries(QMenu& menu, const std::string& path, std::vector<MenuEntry>& entries) {
  for (QAction* action : menu.actions()) {
    const std::string text = path + "/" + qvtwin::FromQString(action->text());
    if (action->menu() != nullptr) {
      CollectEntries(*action->menu(), text, entries);
    } else if (!action->isSeparator() && qvtwin::CommandId(action) != 0) {
      entries.push_back({qvtwin::CommandId(action), text});
    }
  }
}

QAction* FindEntry(QMenuBar& bar, int command) {
  std::function<QAction*(QMenu&)> find = [&](QMenu& menu) -> QAction* {
    for (QAction* action : menu.actions()) {
      if (action->menu() != nullptr) {
        if (QAction* found = find(*action->menu())) return found;
      } else if (qvtwin::CommandId(action) == command) {
        return action;
      }
    }
    return nullptr;
  };
  for (QAction* top : bar.actions())
    if (top->menu() != nullptr)
      if (QAction* found = find(*top->menu())) return found;
  return nullptr;
}

// Closes every modal dialog a command opens (Escape, as a person would) and keeps its
// caption.
class ModalCloser {
 public:
  ModalCloser() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      captions.push_back(qvtwin::FromQString(dialog->windowTitle()));
      dialog->reject();
    });
    poll_.start(30);
  }
  std::vector<std::string> captions;

 private:
  QTimer poll_;
};

void WalkTheMenus(CMainFrame& frame) {
  if (frame.Navi() == nullptr) frame.ExecuteCommand(mainframe::kCmdViewNavi);
  ASSERT_NE(frame.Navi(), nullptr);
  auto& tree = frame.Navi()->Tree();
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->text(0) == QStringLiteral("Kunden")) frame.runEntry(*tree.EntryToRun(tree.topLevelItem(i)));
  AppWindow* window = nullptr;
  ASSERT_TRUE(qvtwin::WaitOnGuiThread(
      [&] {
        for (QMdiSubWindow* sub : frame.Area().subWindowList())
          if (auto* found = dynamic_cast<AppWindow*>(sub); found != nullptr && found->isVisible()) window = found;
        return window != nullptr;
      },
      20s));
  frame.Area().setActiveSubWindow(window);

  std::vector<MenuEntry> entries;
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu() != nullptr) CollectEntries(*top->menu(), qvtwin::FromQString(top->text()), entries);
  bool settingsOffered = false;
  for (const MenuEntry& entry : entries) settingsOffered |= entry.path == "&Einstellungen/Einstellungen";
  EXPECT_TRUE(settingsOffered);
  // The customers' window brings its jobs from the application list into the menus.
  for (const char* job : {"&Listen/Kundenliste", "A&ktionen/Vorbelegungen"}) {
    bool offered = false;
    for (const MenuEntry& entry : entries) offered |= entry.path == job;
    EXPECT_TRUE(offered) << job;
  }
  int closeAllEntries = 0;
  for (const MenuEntry& entry : entries) closeAllEntries += entry.command == 32780 ? 1 : 0;
  EXPECT_EQ(closeAllEntries, 1) << "\"Alle schlie\xC3\x9F" "en\" once";

  programtest::ProblemDialogs problems;
  ModalCloser closer;
  for (const MenuEntry& entry : entries) {
    if (entry.command == mainframe::kCmdAppExit) continue;  // the end comes after the walk
    QAction* action = FindEntry(*frame.menuBar(), entry.command);
    if (action == nullptr || !action->isEnabled()) continue;
    SCOPED_TRACE(entry.path);
    action->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([] { return QApplication::activeModalWidget() == nullptr; }, 20s));
    ASSERT_TRUE(frame.isVisible()) << "the program ended";
  }
  // An error the command did not expect would have been shown as "Fehler im Befehl".
  for (const std::string& text : problems.texts) EXPECT_EQ(text.find("Fehler im Befehl"), std::string::npos) << text;
  bool settingsShown = false;
  for (const std::string& caption : closer.captions) settingsShown |= caption.rfind("Einstellungen f", 0) == 0;
  EXPECT_TRUE(settingsShown);
  // "Fenster", "Alle schließen" was among them: the customers' window has gone.
  EXPECT_TRUE(qvtwin::WaitOnGuiThread(
      [&] {
        for (QMdiSubWindow* sub : frame.Area().subWindowList())
          if (dynamic_cast<AppWindow*>(sub) != nullptr) return false;
        return true;
      },
      20s));
}

TEST(ProgramMenus, EveryMenuEntryRunsWithoutEndingTheProgram) {
  qvtwin::testing::EnsureGuiApplication();
  qvtwin::InitGuiThread();
  programtest::NoteBuildFolder();
  programtest::DemoInstallation installation;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation.Folder(), [](CMainFrame& frame) {
    WalkTheMenus(frame);
    frame.CloseWithoutQuestion();
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.loggedOn);
  EXPECT_TRUE(run.used);
}

}  // namespace menutest
