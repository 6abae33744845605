// The runtime program in-process under offscreen Qt, through QvtMain as the program's
// main runs it, on a demo installation: the logon answered as a person would, the frame,
// the pane, the demo application's window, the demo script, the about box and the end;
// and the start-ups that must end at once.
#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "Qvt/auto_destruct.h"
#include "Qvt/console/macro_wnd.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/makro/makro_player.h"
#include "Qvt/makro/makro_windows.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/program/about_dialog.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/hostile_names.h"

namespace {

using namespace std::chrono_literals;
using programtest::FindSubWindow;
using programtest::FindTopLevel;
using programtest::Screenshot;



QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text) {
  for (int i = 0; parent != nullptr && i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text) return parent->child(i);
  return nullptr;
}


// A living object that wants more idle passes while `busy`.
class IdleObject final : public AutoDestruct, public IdleTaker {
 public:
  std::intptr_t OnIdle() override { return busy; }
  int busy = 1;
};

class ProgramTest : public programtest::DemoProgramTest {};

// Opens "Belege" from the navigation pane, then its "Extras", "Begrüßung"; returns the
// script window once it waits for a key (nullptr after a failed assertion).
MacroWnd* StartTheDemoScript(CMainFrame& frame) {
  MacroWnd* console = nullptr;
  [&] {
    if (frame.Navi() == nullptr) frame.ExecuteCommand(mainframe::kCmdViewNavi);
    ASSERT_NE(frame.Navi(), nullptr);
    QTreeWidget& tree = frame.Navi()->Tree();
    QTreeWidgetItem* belege = nullptr;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
      if (tree.topLevelItem(i)->text(0) == QStringLiteral("Belege")) belege = tree.topLevelItem(i);
    ASSERT_NE(belege, nullptr);
    frame.runEntry(*frame.Navi()->Tree().EntryToRun(belege));
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return FindSubWindow<AppWindow>(frame) != nullptr; }, 20s));
    AppWindow* window = FindSubWindow<AppWindow>(frame);
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return window->isVisible(); }, 20s));
    belege->setExpanded(true);
    QTreeWidgetItem* script = Child(Child(belege, QStringLiteral("Extras")), QString::fromUtf8("Begrüßung"));
    ASSERT_NE(script, nullptr);
    frame.runEntry(*frame.Navi()->Tree().EntryToRun(script));
    MacroWnd* shown = nullptr;
    ASSERT_TRUE(qvtwin::WaitOnGuiThread(
        [&] {
          shown = FindSubWindow<MacroWnd>(frame);
          return shown != nullptr && shown->Screen().RowText(2).find("Weiter mit einer Taste") != std::string::npos;
        },
        20s));
    console = shown;
  }();
  return console;
}

// Everything a person does on the demo, checked while the program's loop runs.
void UseTheProgram(CMainFrame& frame) {
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Q.V.T.-System 51/2 - Demo Benutzer"));
  // The chooser ("Öffnen...") lists the demo's applications, sorted.
  QStringList choices;
  QTimer::singleShot(0, &frame, [&] {
    QDialog* chooser = nullptr;
    ASSERT_TRUE(qvtwin::WaitOnGuiThread(
        [&] {
          chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          return chooser != nullptr && chooser->windowTitle() == QString::fromUtf8("Anwendung öffnen");
        },
        10s));
    QListWidget* list = chooser->findChild<QListWidget*>();
    for (int i = 0; i < list->count(); ++i) choices << list->item(i)->text();
    chooser->reject();
  });
  frame.ExecuteCommand(mainframe::kCmdOpenApplication);
  EXPECT_EQ(choices, (QStringList{"Artikel", "Belege", "Kunden"}));

  if (frame.Navi() == nullptr) frame.ExecuteCommand(mainframe::kCmdViewNavi);
  ASSERT_NE(frame.Navi(), nullptr);
  EXPECT_EQ(frame.Navi()->Tree().topLevelItemCount(), 3);

  MacroWnd* console = StartTheDemoScript(frame);
  ASSERT_NE(console, nullptr);
  EXPECT_NE(console->Screen().RowText(0).find("Guten Tag, hier spricht das Demo-Skript."), std::string::npos);
  EXPECT_NE(console->Screen().RowText(1).find("Argument: Belege"), std::string::npos);
  // The script window has no system menu, so no close box: the script's end closes it.
  EXPECT_FALSE(console->windowFlags().testAnyFlags(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));
  EXPECT_TRUE(Screenshot(frame, "qvt_frame"));
  console->AddInput(' ');
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return FindSubWindow<MacroWnd>(frame) == nullptr; }, 20s));

  // The about box, answered once it is up.
  QString about;
  QTimer::singleShot(0, &frame, [&] {
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([] { return FindTopLevel<CAboutDlg>() != nullptr; }, 10s));
    CAboutDlg* box = FindTopLevel<CAboutDlg>();
    about = box->findChild<QPlainTextEdit*>()->toPlainText();
    // No line shows or links to an address that is not the maker's.
    EXPECT_EQ(qvtwin::FindControlAs<QLabel>(box, 1126), nullptr);
    for (const QLabel* line : box->findChildren<QLabel*>())
      EXPECT_FALSE(line->text().contains(QStringLiteral("://"))) << line->text().toStdString();
    EXPECT_TRUE(Screenshot(*box, "qvt_about"));
    box->accept();
  });
  frame.ExecuteCommand(mainframe::kCmdAbout);
  EXPECT_TRUE(about.startsWith(QStringLiteral("Benutzer : Demo Benutzer\nMandant : 0 Demo GmbH\nAnwendungen\nBelege\n")))
      << about.toStdString();
  EXPECT_TRUE(about.contains(QStringLiteral("Instanzen : "))) << about.toStdString();
  EXPECT_TRUE(about.contains(QStringLiteral("\nUpdate Level : 5.1 - 2026-12\n"))) << "read from the main folder";
  EXPECT_TRUE(about.contains(QStringLiteral("Files log. "))) << about.toStdString();

  frame.close();
}

TEST_F(ProgramTest, ADemoUserLogsOnUsesTheProgramAndItEndsCleanly) {
  installation_.SetUserField("demo", "ussavesettings", "1");
  std::ofstream(installation_.Folder() + "/UPDATE.CNT") << "5.1 2026-12\n";
  // The folder as a person may type it: the program reads it in upper case.
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/d:" + installation_.Folder(), [](CMainFrame& frame) { UseTheProgram(frame); },
      [](CLogon& logon) { EXPECT_TRUE(Screenshot(logon, "qvt_logon")); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.loggedOn);
  EXPECT_TRUE(run.used);
  EXPECT_EQ(installation_.ProfileValue("User", "CurrentUser"), "demo") << "ussavesettings is on";
  EXPECT_EQ(CachedMaskCount(), 0);
  EXPECT_EQ(qvtdb::GlobalConfigurationTable(), nullptr) << "the data layer was shut down";
  EXPECT_FALSE(installation_.ProfileValue("Temporary", "QVTWinSize").empty());
}

// Notes whether a main frame had been made when the logon was first painted.
class LogonFirstPaint final : public QObject {
 public:
  bool painted = false;
  bool frameBefore = false;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!painted && event->type() == QEvent::Paint && dynamic_cast<CLogon*>(watched) != nullptr) {
      painted = true;
      frameBefore = FindTopLevel<CMainFrame>() != nullptr;
    }
    return false;
  }
};

TEST_F(ProgramTest, TheLogonIsPaintedBeforeTheFrameIsMadeAndTheFrameComesUpBehindItAndTakesTheKeysAfterIt) {
  LogonFirstPaint watch;
  qApp->installEventFilter(&watch);
  bool frameWhileAsked = false;
  bool activeAfter = false;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(),
      [&activeAfter](CMainFrame& frame) {
        // The logon gone, the frame behind it takes the keys: typed into a window left
        // inactive, a field's text would never be stored.
        activeAfter = qvtwin::WaitOnGuiThread([&frame] { return frame.isActiveWindow(); }, 5s);
        frame.close();
      },
      [&](CLogon& logon) {
        frameWhileAsked = qvtwin::WaitOnGuiThread(
            [] {
              const CMainFrame* frame = FindTopLevel<CMainFrame>();
              return frame != nullptr && frame->isVisible();
            },
            20s);
        EXPECT_TRUE(logon.isVisible());
      });
  qApp->removeEventFilter(&watch);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.used);
  EXPECT_TRUE(watch.painted);
  EXPECT_FALSE(watch.frameBefore) << "the frame was made before the logon was on the screen";
  EXPECT_TRUE(frameWhileAsked) << "the frame did not come up while the logon asked";
  EXPECT_TRUE(activeAfter) << "the frame stayed inactive after the logon";
}

TEST_F(ProgramTest, SigtermWhileTheLogonAsksEndsTheProgram) {
  bool raised = false;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (raised || FindTopLevel<CLogon>() == nullptr) return;
    raised = true;
    ::raise(SIGTERM);
  });
  driver.start(20);
  const std::string option = "/D:" + installation_.Folder();
  const char* argv[] = {"qvt", option.c_str()};
  EXPECT_EQ(QvtMain(2, const_cast<char**>(argv)), 0);
  EXPECT_TRUE(raised);
  EXPECT_EQ(FindTopLevel<CLogon>(), nullptr);
  EXPECT_EQ(FindTopLevel<CMainFrame>(), nullptr);
}

TEST_F(ProgramTest, SigtermWhileTheDemoScriptWaitsForAKeyStopsItAndEndsCleanly) {
  bool shown = false;
  int consolesGone = 0;
  bool goneBeforeTheFrameClosed = false;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    MacroWnd* console = StartTheDemoScript(frame);
    shown = console != nullptr && console->Screen().RowText(0).find("Guten Tag") != std::string::npos;
    if (console != nullptr) {
      // The script ends and its window goes while the frame still shows, not with it.
      QObject::connect(console, &QObject::destroyed, [&] {
        ++consolesGone;
        goneBeforeTheFrameClosed = frame.isVisible();
      });
    }
    ::raise(SIGTERM);
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(consolesGone, 1);
  EXPECT_TRUE(goneBeforeTheFrameClosed);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.used);
  EXPECT_EQ(FindTopLevel<CMainFrame>(), nullptr);
}

// Opens "Belege" as a script's chain does; answers its window (nullptr when it does
// not come).
AppWindow* OpenBelege(CMainFrame& frame) {
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  const auto belege = std::find_if(applications.begin(), applications.end(),
                                   [](const AppRecord& entry) { return entry.name == "Belege"; });
  if (belege == applications.end()) return nullptr;
  frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = *belege, .keyText = "", .selection = nullptr}));
  qvtwin::WaitOnGuiThread([&] { return FindSubWindow<AppWindow>(frame) != nullptr; }, 20s);
  return FindSubWindow<AppWindow>(frame);
}

// "Anwendung", "Beenden" asks the demo user first: "Nein" keeps the program and its
// windows, "Ja" ends it.
TEST_F(ProgramTest, BeendenAsksFirstAndOnlyJaEndsTheProgram) {
  bool keptOnNein = false;
  bool askedAgain = false;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    ASSERT_NE(OpenBelege(frame), nullptr);
    QAction* beenden = programtest::MenuEntry(frame, QStringLiteral("&Anwendung"), QStringLiteral("&Beenden"));
    ASSERT_NE(beenden, nullptr);
    {
      const auto no = programtest::AnswerEndQuestion("Nein");
      beenden->trigger();
      ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return no->Asked(); }, 20s));
    }
    QApplication::processEvents();
    keptOnNein = frame.isVisible() && FindSubWindow<AppWindow>(frame) != nullptr;
    const auto yes = programtest::AnswerEndQuestion("Ja");
    beenden->trigger();
    askedAgain = qvtwin::WaitOnGuiThread([&] { return yes->Asked(); }, 20s);
  });
  EXPECT_TRUE(run.used);
  EXPECT_TRUE(keptOnNein);
  EXPECT_TRUE(askedAgain);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(FindTopLevel<CMainFrame>(), nullptr);
}

// A desktop session that ends while the question is up ends the program: nobody is there
// to answer it.
TEST_F(ProgramTest, SigtermWhileTheEndQuestionAsksEndsTheProgram) {
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    {
      const auto sessionEnds = programtest::OnEndQuestion([](QMessageBox&) { ::raise(SIGTERM); });
      frame.close();
      EXPECT_TRUE(sessionEnds->Asked());
    }
    EXPECT_FALSE(frame.isVisible()) << "the program stayed";
    if (frame.isVisible()) frame.close();
  });
  EXPECT_TRUE(run.used);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(FindTopLevel<CMainFrame>(), nullptr);
}

TEST_F(ProgramTest, AHandOverStartsWithoutLogonAndTheLastSizeAndTheHelpAreTaken) {
  installation_.WriteHandOver("gast");
  ASSERT_TRUE(platform::Profile(kProfileKey).WriteString("Temporary", "QVTWinSize", "3"));
  std::filesystem::current_path(installation_.Folder());
  QvtProgram program;
  ASSERT_TRUE(program.InitInstance("qvt"));
  EXPECT_TRUE(installation_.ProfileValue("Temporary", "CurrentUser").empty()) << "a hand-over serves one start";
  EXPECT_EQ(program.App().UserId(), "gast");
  EXPECT_TRUE(program.Frame()->isMaximized());
  const QvtProgram::HelpTopic help = program.CurrentHelpTopic();
  EXPECT_EQ(help.page, "QVT");
  EXPECT_EQ(help.topic, "HID_CONTENTS");
  EXPECT_TRUE(program.HelpAddress(help).ends_with("/Hilfe/QVT.htm#HID_CONTENTS")) << program.HelpAddress(help);
  // The demo's applications have their pages: the entry and the lines of the documents.
  EXPECT_TRUE(program.HelpAddress({"bk", "HID_POSABRUF"}).ends_with("/Hilfe/bk.htm#HID_POSABRUF"));
  EXPECT_TRUE(program.HelpAddress({"kd", "HID_BASEABRUF"}).ends_with("/Hilfe/kd.htm#HID_BASEABRUF"));

  // Idle passes are wanted while a living object asks for them.
  auto* idle = new IdleObject;
  EXPECT_TRUE(program.OnIdle(0));
  idle->busy = 0;
  EXPECT_FALSE(program.OnIdle(0));
  idle->Release();

  // A macro job plays in the program's player; its message shows in the bar at the
  // bottom left of the MDI area.
  std::filesystem::create_directories(installation_.Folder() + "/Makros");
  std::ofstream(installation_.Folder() + "/Makros/GRUSS.MAC") << "K:Hallo aus dem Makro\nE:\nK:\n";  // waits for the user
  program.Jobs().RunJob(AppRecord{.job = 4, .appName = "BK", .subJob = 18, .program = "GRUSS", .name = "Gruss"});
  QWidget* bar = program.Player().MessageBar();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return bar->isVisible(); }, 10s));
  EXPECT_EQ(program.Player().MessageBar()->Text(), "Hallo aus dem Makro");
  QMdiArea& area = program.Frame()->Area();
  EXPECT_EQ(bar->pos(), area.mapToGlobal(QPoint(0, area.height() - bar->height())));
  program.Player().Cancel();

  // A script's chain opens the entry's application.
  EXPECT_NE(OpenBelege(*program.Frame()), nullptr);
  program.Frame()->close();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return !program.Frame()->isVisible(); }, 20s));
  EXPECT_EQ(program.ExitInstance(), 0);
}

// "/M:" with the full path of a firm's folder outside the installation opens that firm: its
// name comes from the folder's "MANDANT.TXT", and the user table there lets the user in.
TEST_F(ProgramTest, AFirmGivenByTheFullPathOfItsFolderIsOpened) {
  testsupport::TempDir elsewhere;
  const std::string firm = elsewhere.File("FilialeNord");
  std::filesystem::copy(installation_.Folder() + "/Mandant0", firm, std::filesystem::copy_options::recursive);
  std::ofstream(firm + "/MANDANT.TXT", std::ios::trunc) << "Filiale am Pfad\r\n";
  QString shown;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      {"/D:" + installation_.Folder(), "/M:" + firm}, [&](CMainFrame& frame) {
        shown = frame.StatusPaneText(kPaneMandant);
        frame.close();
      });
  EXPECT_TRUE(run.used);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(shown.toStdString(), firm + ":Filiale am Pfad");
}

TEST_F(ProgramTest, AMissingWorkFolderEndsTheStartBeforeAnyWindow) {
  QvtProgram program;
  std::vector<std::string> errors;
  program.fatal = [&](const QVTError& error) { errors.emplace_back(error.ErrorText().View()); };
  EXPECT_FALSE(program.InitInstance("qvt /D:/gibt/es/nicht"));
  EXPECT_EQ(errors, std::vector<std::string>{"Arbeitsverzeichnis /GIBT/ES/NICHT nicht gefunden"});
  EXPECT_EQ(program.Frame(), nullptr);
}

TEST_F(ProgramTest, AMissingConfigurationEndsTheStartWithTheEnginesError) {
  std::filesystem::remove(installation_.Folder() + "/QVTCONF");
  std::filesystem::current_path(installation_.Folder());
  QvtProgram program;
  std::vector<std::string> errors;
  program.fatal = [&](const QVTError& error) { errors.emplace_back(error.ErrorText().View()); };
  EXPECT_FALSE(program.InitInstance("qvt"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("QVTCONF"), std::string::npos) << errors[0];
  program.ExitInstance();
}

// A configuration "QVTCONF" that is a fifo, a device, a folder or a link to a fifo ends the
// start within a second with the engine's error: nothing waits for a writer or reads
// without end.
TEST_F(ProgramTest, AHostileConfigurationEndsTheStartWithAMessage) {
  std::filesystem::current_path(installation_.Folder());
  for (const std::string& file : {installation_.Folder() + "/QVTCONF"}) {
    const std::string saved = file + ".echt";
    std::filesystem::rename(file, saved);
    for (const testsupport::HostileName& name : testsupport::HostileNames()) {
      SCOPED_TRACE(file + ": " + name.what);
      name.plant(file);
      std::vector<std::string> errors;
      testsupport::FifoReleaseGuard guard(file);
      {
        QvtProgram program;
        program.fatal = [&](const QVTError& error) { errors.emplace_back(error.ErrorText().View()); };
        EXPECT_FALSE(program.InitInstance("qvt"));
        program.ExitInstance();
      }
      EXPECT_FALSE(guard.Stop()) << "waited at the fifo";
      EXPECT_EQ(errors.size(), 1u);
      testsupport::RemoveHostileName(file);
    }
    std::filesystem::rename(saved, file);
  }
}

}  // namespace
