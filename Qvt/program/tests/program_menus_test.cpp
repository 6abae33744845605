// Every entry of the main frame's menus, with the demo installation loaded and the
// customers' or the documents' window active (no field of it focused), chosen once as a
// person would (greyed as the frame greys them when a menu opens) through the program's
// command dispatch, which must take it: no entry may end the program or let an error
// other than the system's own leave its command, and each enabled entry must change
// something a person sees (a window, a bar, a tick, the clipboard, the status line, a
// printed file), show a dialog or a message, or sound the warning of a refused command;
// the dialogs it opens are closed as a person would close them, but for the printer
// set-up, which is answered with a PDF file so that "&Drucken..." prints into it. A job
// pop-up offers its window's jobs or is greyed; Alt and a menu's letter open the menu;
// "Einstellungen" offers the settings sheet, "Listen" and "Aktionen" the customers' jobs,
// "Extras" and "Druck" the documents'.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Qvt/frames/app_window.h"
#include "Qvt/frames/tab_wnd.h"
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
#include "testsupport/child_process.h"

namespace menutest {

using namespace std::chrono_literals;
using programtest::FindTopLevel;

constexpr int kCmdPrintSetup = 57606;    // "Drucker&einrichtung..."
constexpr int kCmdPrintPreview = 57609;  // "Sei&tenansicht"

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

// Greys the entries as the frame does when a person opens their menus.
void OpenEveryMenu(CMainFrame& frame, QMenu& menu) {
  frame.UpdateCommandStates(&menu);
  for (QAction* action : menu.actions())
    if (action->menu() != nullptr) OpenEveryMenu(frame, *action->menu());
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
// caption; the printer set-up chooses the PDF file instead (the test machine has no
// printer).
class ModalCloser {
 public:
  explicit ModalCloser(std::filesystem::path pdf) : pdf_(std::move(pdf)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      captions.push_back(qvtwin::FromQString(dialog->windowTitle()));
      auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
      auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
      if (qobject_cast<QPrintDialog*>(dialog) != nullptr && printers != nullptr && file != nullptr) {
        printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)" comes last
        file->setText(QString::fromStdString(pdf_.string()));
        dialog->accept();
        return;
      }
      dialog->reject();
    });
    poll_.start(30);
  }
  std::vector<std::string> captions;

 private:
  std::filesystem::path pdf_;
  QTimer poll_;
};

// What a person sees of the program, as text: the shown windows (top-level and in the
// area, with their title, state and which is active), the bars, the ticks of the menus
// and the clipboard. An entry that changes none of it, shows no dialog and no message,
// did nothing a person could see.
void CollectTicks(QMenu& menu, std::string& seen) {
  for (QAction* action : menu.actions()) {
    if (action->menu() != nullptr) CollectTicks(*action->menu(), seen);
    else if (action->isCheckable()) seen += qvtwin::FromQString(action->text()) + (action->isChecked() ? "[x]" : "[ ]") + "\n";
  }
}

std::string WhatAPersonSees(CMainFrame& frame) {
  std::string seen;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible())
      seen += std::string("top ") + widget->metaObject()->className() + " " + qvtwin::FromQString(widget->windowTitle()) +
              " " + std::to_string(static_cast<int>(widget->windowState())) + "\n";
  for (QMdiSubWindow* sub : frame.Area().subWindowList())
    seen += "sub " + qvtwin::FromQString(sub->windowTitle()) + (sub->isVisible() ? " shown " : " hidden ") +
            std::to_string(static_cast<int>(sub->windowState())) + (sub == frame.Area().activeSubWindow() ? " active" : "") +
            "\n";
  for (QWidget* child : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisible()) seen += std::string("bar ") + child->metaObject()->className() + "\n";
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu() != nullptr) CollectTicks(*top->menu(), seen);
  seen += "clipboard " + qvtwin::FromQString(QApplication::clipboard()->text()) + "\n";
  seen += "status " + qvtwin::FromQString(frame.StatusPaneText(0)) + "\n";
  return seen;
}

// Counts the warning sounds while it lives.
struct BeepCounter {
  BeepCounter() : old(qvtwin::SetBeepHook([this] { ++count; })) {}
  ~BeepCounter() { qvtwin::SetBeepHook(old); }
  std::atomic<int> count = 0;
  std::function<void()> old;
};

// The print file's size and time of writing; empty while there is none.
std::string PrintFileOf(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return {};
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) return {};
  return std::to_string(size) + "@" + std::to_string(written.time_since_epoch().count());
}

// Entries whose effect this walk cannot see: the window list's entry of the walked
// window activates the window that is active already; the help topics go to the
// desktop's browser, which the offscreen platform lacks (a missing page would show its
// warning, which counts as a dialog).
bool EffectUnseen(const std::string& path, const char* application) {
  return path.starts_with(std::string("&Fenster/&1 ") + application) || path == "&?/&Hilfethemen";
}

// Whether a job pop-up offers something: an enabled entry, or it is greyed itself.
bool OffersSomethingOrIsGreyed(QAction& top) {
  if (!top.isEnabled() || !top.menu()->isEnabled()) return true;
  for (QAction* action : top.menu()->actions())
    if (!action->isSeparator() && action->isEnabled()) return true;
  return false;
}

// The application window whose menus are walked, and the jobs it brings into them.
struct Walk {
  const char* application;          // its entry in the navigation pane
  std::vector<const char*> jobs;    // "&Listen/Kundenliste"
};

void WalkTheMenus(CMainFrame& frame, const std::filesystem::path& pdf, const Walk& walk) {
  if (frame.Navi() == nullptr) frame.ExecuteCommand(mainframe::kCmdViewNavi);
  ASSERT_NE(frame.Navi(), nullptr);
  auto& tree = frame.Navi()->Tree();
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->text(0) == QString::fromUtf8(walk.application))
      frame.runEntry(*tree.EntryToRun(tree.topLevelItem(i)));
  AppWindow* window = nullptr;
  ASSERT_TRUE(qvtwin::WaitOnGuiThread(
      [&] {
        for (QMdiSubWindow* sub : frame.Area().subWindowList())
          if (auto* found = dynamic_cast<AppWindow*>(sub); found != nullptr && found->isVisible()) window = found;
        return window != nullptr;
      },
      20s));
  frame.Area().setActiveSubWindow(window);
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return window->GetPendingCount() == 0; }, 20s));
  // As after a click on the window's frame: no field of it has the focus, the window is
  // the active one all the same.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu() != nullptr) OpenEveryMenu(frame, *top->menu());
  for (const char* job : {"&Listen", "E&xtras", "A&ktionen", "&Druck"})
    for (QAction* top : frame.menuBar()->actions())
      if (top->text() == QString::fromUtf8(job)) {
        EXPECT_TRUE(OffersSomethingOrIsGreyed(*top)) << job << " is empty";
      }
  // The window's print and page view do not need a focused field.
  QAction* preview = FindEntry(*frame.menuBar(), kCmdPrintPreview);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isEnabled()) << "Seitenansicht";
  // Alt and a menu's letter open that menu.
  frame.activateWindow();
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return frame.isActiveWindow(); }, 5s));
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->menu() == nullptr || !top->isEnabled() || !top->menu()->isEnabled()) continue;
    const QString text = top->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= text.size()) continue;
    QWidget* receiver = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &frame;
    QTest::keyClick(receiver, static_cast<Qt::Key>(text.at(amp + 1).toUpper().unicode()), Qt::AltModifier);
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return QApplication::activePopupWidget() == top->menu(); }, 5s))
        << "Alt+" << qvtwin::FromQString(text.mid(amp + 1, 1)) << " opens " << qvtwin::FromQString(text);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  }

  std::vector<MenuEntry> entries;
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu() != nullptr) CollectEntries(*top->menu(), qvtwin::FromQString(top->text()), entries);
  bool settingsOffered = false;
  for (const MenuEntry& entry : entries) settingsOffered |= entry.path == "&Einstellungen/Einstellungen";
  EXPECT_TRUE(settingsOffered);
  // The window brings its jobs from the application list into the menus.
  for (const char* job : walk.jobs) {
    bool offered = false;
    for (const MenuEntry& entry : entries) offered |= entry.path == job;
    EXPECT_TRUE(offered) << job;
  }
  int closeAllEntries = 0;
  for (const MenuEntry& entry : entries) closeAllEntries += entry.command == 32780 ? 1 : 0;
  EXPECT_EQ(closeAllEntries, 1) << "\"Alle schlie\xC3\x9F" "en\" once";

  // The entries that close the customers' window come last: the others run while it is
  // open and its jobs are in the menus. The printer set-up comes first, so that the
  // print has a file to go to.
  std::stable_partition(entries.begin(), entries.end(),
                        [](const MenuEntry& entry) { return entry.command != kCmdClose && entry.command != 32780; });
  std::stable_partition(entries.begin(), entries.end(), [](const MenuEntry& entry) { return entry.command == kCmdPrintSetup; });
  std::filesystem::remove(pdf);
  programtest::ProblemDialogs problems;
  ModalCloser closer(pdf);
  // The warning sound is the program's answer to a command it refuses (a print without a
  // record): heard, not nothing.
  BeepCounter beeps;
  for (const MenuEntry& entry : entries) {
    if (entry.command == mainframe::kCmdAppExit) continue;  // the end comes after the walk
    for (QAction* top : frame.menuBar()->actions())
      if (top->menu() != nullptr) OpenEveryMenu(frame, *top->menu());
    QAction* action = FindEntry(*frame.menuBar(), entry.command);
    if (action == nullptr || !action->isEnabled()) continue;
    SCOPED_TRACE(entry.path);
    const std::string before = WhatAPersonSees(frame);
    const std::string printedBefore = PrintFileOf(pdf);
    const std::size_t dialogsBefore = closer.captions.size() + problems.texts.size();
    const int beepsBefore = beeps.count;
    // The program's dispatch of menu commands answers whether anything took it.
    EXPECT_TRUE(frame.ExecuteCommand(entry.command)) << "no part of the program took the command";
    QApplication::processEvents();
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([] { return QApplication::activeModalWidget() == nullptr; }, 20s));
    ASSERT_TRUE(frame.isVisible()) << "the program ended";
    auto dialogShown = [&] { return closer.captions.size() + problems.texts.size() > dialogsBefore; };
    if (!EffectUnseen(entry.path, walk.application)) {
      // A window that opens or closes does so through the event loop, a worker's answer
      // (a message, the warning sound) comes when it has served the command. A print
      // (the window's, or a job's record sheet) writes the file the set-up chose, which
      // may show nothing on the screen.
      const bool changed = qvtwin::WaitOnGuiThread(
          [&] {
            return dialogShown() || beeps.count > beepsBefore || WhatAPersonSees(frame) != before ||
                   PrintFileOf(pdf) != printedBefore;
          },
          20s);
      EXPECT_TRUE(changed) << "nothing a person could see happened";
      // The customers' jobs open their windows: the list on its document function, the
      // presets of their mask.
      for (const auto& jobWindow : {std::pair{"&Listen/Kundenliste", "sub Kundenliste"},
                                    std::pair{"A&ktionen/Vorbelegungen", "sub Vorbelegungen"}}) {
        if (entry.path == jobWindow.first) {
          const char* title = jobWindow.second;
          EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return WhatAPersonSees(frame).find(title) != std::string::npos; }, 20s));
        }
      }
      // The customers' list shows its own tab, not the maintenance's.
      if (entry.path == "&Listen/Kundenliste") {
        QString tab;
        EXPECT_TRUE(qvtwin::WaitOnGuiThread(
            [&] {
              for (QMdiSubWindow* sub : frame.Area().subWindowList())
                if (auto* list = dynamic_cast<AppWindow*>(sub); list != nullptr && sub->windowTitle().contains(QStringLiteral("Kundenliste")))
                  tab = list->Tabs()->tabText(list->Tabs()->currentIndex());
              return !tab.isEmpty();
            },
            20s))
            << WhatAPersonSees(frame);
        EXPECT_EQ(tab, QStringLiteral("&5-Kundenliste"));
      }
    }
  }
  // An error the command did not expect would have been shown as "Fehler im Befehl".
  for (const std::string& text : problems.texts) EXPECT_EQ(text.find("Fehler im Befehl"), std::string::npos) << text;
  bool settingsShown = false;
  for (const std::string& caption : closer.captions) settingsShown |= caption.rfind("Einstellungen f", 0) == 0;
  EXPECT_TRUE(settingsShown);
  std::string shown;
  for (const std::string& caption : closer.captions) shown += caption + "\n";
  for (const std::string& text : problems.texts) shown += text + "\n";
  // A print runs on the window's worker after its set-up closed: it may still be writing.
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return std::filesystem::exists(pdf); }, 20s))
      << "nothing was printed; shown:\n" << shown;
  // "Fenster", "Alle schließen" was among them: the customers' window has gone.
  EXPECT_TRUE(qvtwin::WaitOnGuiThread(
      [&] {
        for (QMdiSubWindow* sub : frame.Area().subWindowList())
          if (dynamic_cast<AppWindow*>(sub) != nullptr) return false;
        return true;
      },
      20s));
}

void WalkTheMenusOf(const Walk& walk) {
  programtest::PrepareProgramTest();
  programtest::DemoInstallation installation;
  // The prints of the walk go into the file the printer set-up chose, not to the preview.
  installation.SetUserField("demo", "uspreview", "0");
  // Outside the installation, in a folder of the walk's own that goes with it.
  const testsupport::TempDir printed;
  const std::filesystem::path pdf = std::filesystem::path(printed.path()) / "WALK.PDF";
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation.Folder(), [&](CMainFrame& frame) {
    WalkTheMenus(frame, pdf, walk);
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.loggedOn);
  EXPECT_TRUE(run.used);
}

TEST(ProgramMenus, EveryMenuEntryOfTheCustomersWindowDoesSomething) {
  WalkTheMenusOf({"Kunden", {"&Listen/Kundenliste", "A&ktionen/Vorbelegungen"}});
}

TEST(ProgramMenus, EveryMenuEntryOfTheDocumentsWindowDoesSomething) {
  WalkTheMenusOf({"Belege", {"E&xtras/Begr\xFC\xDFung", "&Druck/Rechnung drucken"}});
}

}  // namespace menutest
