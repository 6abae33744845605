// The main frame as the program and its workers meet it: menus, tool bar and status
// panes, the call-back codes from worker threads, the message window, accelerator keys,
// the navigation pane commands and the close of the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/mainframe/tests/mainframe_fixture.h"
#include "Qvt/qvt_app.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/program/main_window.h"
#include "dvcommon/host_codes.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"

namespace {

using namespace std::chrono_literals;

// Gives each test a shown frame with the demo list behind it. The test body is the GUI thread;
// worker calls go through OnWorker, which keeps that thread serving events meanwhile.
class MainFrameTest : public ::testing::Test {
 protected:
  // The application object and the GUI thread have to be set up before the first widget is
  // created, and the source is filled before the frame receives it.
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    mainframetest::FillDemoList(source_);
    frame_ = std::make_unique<CMainFrame>(shell_, source_);
    // Records the commands handed to the application and answers true for each, so a test can
    // compare the whole sequence afterwards.
    frame_->applicationCommands = [this](int command) {
      commands_.push_back(command);
      return true;
    };
    frame_->show();
    SetQVTMainWnd(frame_.get());
  }

  void TearDown() override {
    // Cleared first, so that the global pointer never refers to a destroyed frame.
    SetQVTMainWnd(nullptr);
    frame_.reset();
  }

  // Runs the call on a worker thread while the GUI thread serves it.
  // Runs fn on a worker thread while the GUI thread serves it.
  void OnWorker(const std::function<void()>& fn) {
    // Waiting in the event loop instead of joining at once matters: the worker's calls need the
    // GUI thread, and a plain join would block both. The check is an EXPECT so that join is still
    // reached after a failure; destroying a joinable std::thread ends the process.
    std::atomic<bool> done{false};
    std::thread worker([&] {
      fn();
      done = true;
    });
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return done.load(); }, 20s));
    worker.join();
  }
  // The answer is written on the worker and read after the join, so it needs no atomic.
  std::intptr_t CallFromWorker(int code, void* a) {
    std::intptr_t answer = 0;
    OnWorker([&] { answer = frame_->Call(code, a, nullptr); });
    return answer;
  }

  // The frame is declared after the shell and the source it was built on, and members are
  // destroyed in reverse order, so both outlive it.
  mainframetest::ProfileFolder profile_;
  mainframetest::ScriptedSource source_;
  CQVTApp shell_;
  std::unique_ptr<CMainFrame> frame_;
  std::vector<int> commands_;
};

TEST_F(MainFrameTest, MenusToolBarAndStatusPanesCarryTheirCommands) {
  QStringList titles;
  for (QAction* top : frame_->menuBar()->actions()) titles << top->text();
  EXPECT_EQ(titles, (QStringList{"&Anwendung", "&Bearbeiten", "&Listen", "E&xtras", "A&ktionen", "&Druck",
                                 "A&nsicht", "&Einstellungen", "&Fenster", "&?"}));
  struct Item {
    int command;
    const char* text;
  };
  // The text after the tab is the shortcut shown in the menu, and it is compared as part of the
  // caption.
  for (const Item& item : {Item{32771, "Ö&ffnen...\tStrg+O"}, Item{57665, "&Beenden"},
                           Item{32779, "Rechner\tStrg+R"}, Item{32811, "Navigationsfenster rechts"},
                           Item{57664, "Inf&o über qvt..."}}) {
    QAction* action = mainframe::FindMenuCommand(*frame_->menuBar(), item.command);
    ASSERT_NE(action, nullptr) << item.command;
    EXPECT_EQ(action->text(), QString::fromUtf8(item.text));
  }
  std::vector<int> buttons;
  // Comparing the ids as one list checks their order and the places where CommandId gives 0,
  // besides the commands themselves.
  for (QAction* action : frame_->ToolBar().actions()) buttons.push_back(qvtwin::CommandId(action));
  EXPECT_EQ(buttons, (std::vector<int>{32771, 0, 57635, 57634, 57637, 0, 32810, 0, 57607, 57664, 57669}));
  EXPECT_EQ(frame_->StatusPaneText(kPaneNumLock), "NUM");
  EXPECT_TRUE(frame_->StatusPaneText(kPaneMandant).contains(':'));

  // Tool bar and status bar follow their view commands and settings.
  frame_->ExecuteCommand(mainframe::kCmdViewToolBar);
  EXPECT_EQ(shell_.Settings().toolBar, 0);
  EXPECT_FALSE(frame_->ToolBar().isVisible());
  EXPECT_FALSE(mainframe::FindMenuCommand(*frame_->menuBar(), mainframe::kCmdViewToolBar)->isChecked());
  // Writing the setting does not move the bar by itself; ApplyBars carries it over.
  shell_.Settings().toolBar = 1;
  frame_->ApplyBars();
  EXPECT_TRUE(frame_->ToolBar().isVisible());
  // New settings (the user's record at the logon) once hid the bars and left them checked.
  shell_.Settings().toolBar = 0;
  shell_.Settings().statusBar = 0;
  frame_->ApplyBars();
  EXPECT_FALSE(frame_->ToolBar().isVisible());
  EXPECT_FALSE(mainframe::FindMenuCommand(*frame_->menuBar(), mainframe::kCmdViewToolBar)->isChecked());
  EXPECT_FALSE(mainframe::FindMenuCommand(*frame_->menuBar(), mainframe::kCmdViewStatusBar)->isChecked());
}

TEST_F(MainFrameTest, WaitCursorIsCountedAcrossWorkerCalls) {
  OnWorker([&] { frame_->EndWaitCursor(); });
  EXPECT_EQ(frame_->WaitCursorCount(), 0) << "an end without a start does nothing";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  {
    // The guard counts 1 and the worker's begin makes 2. The worker's end leaves 1, so the wait
    // cursor must still be up, and leaving the scope brings the count to 0 and removes it.
    MainWaitCursor outer;
    OnWorker([&] { frame_->BeginWaitCursor(); });
    EXPECT_EQ(frame_->WaitCursorCount(), 2);
    OnWorker([&] { frame_->EndWaitCursor(); });
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(frame_->WaitCursorCount(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An application's window as the invalidations name it; counts its paints.
class LinkedWindow final : public QWidget, public AppWindowLink {
 public:
  // The two overrides from AppWindowLink do nothing, as this test needs the link just to name the
  // window.
  explicit LinkedWindow(QWidget* parent) : QWidget(parent) {}
  void PostClose() override {}
  void EnableWindow(bool) override {}
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST_F(MainFrameTest, WindowIdCodeAndWorkersInvalidations) {
  EXPECT_EQ(CallFromWorker(hostcode::kFrameWindow, nullptr), static_cast<std::intptr_t>(frame_->Id()));
  const CRect area{0, 0, 1000, -500};
  auto* shown = new LinkedWindow(frame_.get());
  shown->setGeometry(0, 0, 200, 200);
  shown->show();
  // The first paint has to be over before counting starts; otherwise it could pass for the answer
  // to an invalidation.
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return shown->paints > 0; }, 10s));
  for (const WindowInvalidation& request : {WindowInvalidation{shown, &area, true}, WindowInvalidation{shown, nullptr, false}}) {
    // Paints are counted on the GUI thread, which is also the one reading here, so a plain int is
    // enough. Any rise above this value shows that the request led to a repaint.
    const int before = shown->paints;
    OnWorker([&] { frame_->InvalidateWindow(request); });
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return shown->paints > before; }, 10s)) << (request.rect != nullptr ? "part" : "whole");
  }
}

// Records what the codes and the maintenance face open; the report server's open answers
// a marker object.
class RecordingJobs final : public FrameJobs {
 public:
  void OpenAppForRecord(ChainRequest& request) override { opened.push_back("app " + request.job.name); }
  QVTVerw* OpenVerwForRecord(const AppRecord& entry) override {
    Opened("verw ", entry);
    return nullptr;
  }
  QVTVerw* OpenKeyEditor(const AppRecord& entry) override {
    Opened("keys ", entry);
    return nullptr;
  }
  DVReportServer* OpenScriptReportDlg(const AppRecord& entry) override {
    Opened("report ", entry);
    return &report;
  }
  // Knows a single task by its address, so the test can tell a known task from an unknown one.
  bool EndScriptTask(void* task) override { return task == &runningTask; }
  // Result code 13 is this double's signal to fail. The exception starts on the GUI thread, and
  // the test checks that it arrives in the worker that made the call.
  void StartMaintenance(MaintenanceStart& start) override {
    if (start.resultCode == 13) {
      throw QVTError("Satz gesperrt", 9, 4711);
    }
    // Writes kind, result code and the presence of a key, so kind 0 with code 5 and a key reads
    // "start 0 5 key".
    opened.push_back("start " + std::to_string(static_cast<int>(start.kind)) + " " + std::to_string(start.resultCode) +
                     (start.key != nullptr ? " key" : ""));
  }
  // Returns the code it was given, which lets the test see that the answer came back through the
  // frame.
  std::intptr_t FormCall(int code, FormRequest& request) override {
    if (code == kCallOpenForm) request.form = &marker;
    return code;
  }

  std::vector<std::string> opened;
  int marker = 0;
  struct ReportMarker final : DVReportServer {
  } report;
  int runningTask = 0;

 private:
  void* Opened(const char* what, const AppRecord& entry) {
    opened.push_back(what + entry.name);
    return &marker;
  }
};

TEST_F(MainFrameTest, AnErrorOnTheGuiThreadReachesTheWorker) {
  RecordingJobs jobs;
  frame_->SetJobs(&jobs);
  std::atomic<bool> done{false};
  std::string text;
  int errorClass = 0;
  int errorCode = 0;
  std::thread worker([&] {
    // The exception has to be caught inside the thread function: one that leaves a std::thread
    // ends the process.
    try {
      frame_->StartMaintenance({.resultCode = 13});  // the start fails
    } catch (const QVTError& error) {
      // Copied out here because the exception object does not last beyond the handler, while the
      // checks run later on the GUI thread.
      text = error.ErrorText().GetData();
      errorClass = error.ErrorClass();
      errorCode = error.ErrorCode();
    }
    done = true;
  });
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return done.load(); }, 20s));
  worker.join();
  // The jobs object is local to the test and the frame outlives it, so the pointer is withdrawn
  // before the test returns.
  frame_->SetJobs(nullptr);
  EXPECT_EQ(text, "Satz gesperrt");
  EXPECT_EQ(errorClass, 9);
  EXPECT_EQ(errorCode, 4711);
  EXPECT_TRUE(frame_->isVisible());
}

TEST_F(MainFrameTest, MessageWindowStatusTextAndModalMessageCancelTheMacroFirst) {
  std::vector<std::string> events;
  // Both callbacks write to one list, which makes their order visible. The status text for -1 must
  // add nothing, so a single "cancel" stands before "shown".
  frame_->cancelMacro = [&] { events.push_back("cancel"); };
  frame_->ShowMessageNow(-1, "Satz 12 gelesen");
  EXPECT_EQ(frame_->StatusPaneText(0), "Satz 12 gelesen");
  // Has to be prepared before the call, since ShowMessageNow holds this thread while the box is
  // open.
  qvtwin::AnswerNextModal([&](QDialog& box) {
    events.push_back("shown");
    box.reject();
  });
  frame_->ShowMessageNow(0, "Fehler");
  EXPECT_EQ(events, (std::vector<std::string>{"cancel", "shown"}));
}

TEST_F(MainFrameTest, AcceleratorKeysRunTheirCommandsBeforeTheFocusedControl) {
  auto* edit = new QLineEdit(frame_.get());
  edit->show();
  edit->setFocus();
  // The expected 34321 is 34304 + 65 - 48, the code of "A" less 48 above the start of the shortcut
  // commands. Focus is in the edit field, so the keys prove that the frame takes them first;
  // Shift+B must be missing from the list.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_F13, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_B, Qt::ShiftModifier);
  EXPECT_EQ(commands_, (std::vector<int>{34321, 35916, 57634}));
  // Upper-casing makes the check independent of the case in which the simulated key arrives.
  EXPECT_EQ(edit->text().toUpper(), "B") << "Shift with a letter types it";

  QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
  EXPECT_NE(frame_->Navi(), nullptr) << "Ctrl+N opens the navigation pane";
}

TEST_F(MainFrameTest, NavigationPaneOpensDocksRunsEntriesAndKeepsItsPlace) {
  std::vector<CString> run;
  frame_->runEntry = [&](const AppRecord& entry) { run.push_back(entry.name); };
  frame_->resize(900, 600);
  frame_->ExecuteCommand(mainframe::kCmdViewNavi);
  CNaviCtrl* pane = frame_->Navi();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(shell_.Settings().viewNavi, 1);
  EXPECT_EQ(pane->geometry().topLeft(), QPoint(0, 0));

  // Top-level items are sorted by name, so index 1 is the second application in byte order, here
  // "Zeit".
  pane->Tree().setCurrentItem(pane->Tree().topLevelItem(1));
  pane->Tree().RunCurrent();
  EXPECT_EQ(run, std::vector<CString>{"Zeit"});

  frame_->ExecuteCommand(mainframe::kCmdViewNaviRight);
  const QRect area = frame_->Area().rect();
  EXPECT_EQ(pane->geometry().right(), area.right());
  // The 5 is the gap that DockRight leaves below the pane.
  EXPECT_EQ(pane->geometry().bottom(), area.bottom() - 5);
  qvtwin::testing::SaveScreenshot(*frame_, "main_frame_navigation");

  frame_->ExecuteCommand(mainframe::kCmdViewNaviRight);  // off: the pane stays where it is
  // A rectangle well inside the area, so SavedRect has no reason to shift it. Closing stores top
  // 20, left 30, bottom 270 and right 230, and reading these back gives 200 by 250 again.
  pane->setGeometry(30, 20, 200, 250);
  frame_->ExecuteCommand(mainframe::kCmdViewNavi);
  // The pane is deleted through the event loop after its close, so the pointer is waited for
  // rather than checked at once.
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return frame_->Navi() == nullptr; }, 5s));
  EXPECT_EQ(shell_.Settings().viewNavi, 0);
  frame_->ExecuteCommand(mainframe::kCmdActivateNavi);
  ASSERT_NE(frame_->Navi(), nullptr);
  EXPECT_EQ(frame_->Navi()->geometry(), QRect(30, 20, 200, 250));
}

TEST_F(MainFrameTest, CloseAsksAndStaysOnNo) {
  shell_.Settings().confirmExit = 1;
  // Supplies the answer No in advance, so the question cannot hold up the test.
  ScriptedMessageBoxes boxes({kIdNo});
  EXPECT_FALSE(frame_->close());
  EXPECT_TRUE(frame_->isVisible());
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The literal is split after \xF6 because the following "c" is a hexadecimal digit and would be
  // read as part of the escape.
  EXPECT_EQ(boxes.shown()[0].text, "M\xF6" "chten Sie das QVT-Programm wirklich beenden ?");
}

TEST_F(MainFrameTest, EntriesFromWorkersOpenOnlyWithTheUsersLevel) {
  // The levels are a global shared with other tests, so the whole array is saved here and put back
  // at the end.
  char savedLevels[sizeof g_levelgroup];
  std::memcpy(savedLevels, g_levelgroup, sizeof g_levelgroup);
  // Counting from 0, position 1 holds 9 and position 2 holds 0. An entry of group 1 at level 5 is
  // therefore expected to open, and one of group 2 at the same level to be refused.
  std::strcpy(g_levelgroup, "0900000000");
  RecordingJobs jobs;
  frame_->SetJobs(&jobs);
  AppRecord allowed = mainframetest::Entry(2, "AUFTRAG", 22, "Umsatzliste");
  allowed.group = "1";
  allowed.level = 5;
  // A copy, so the refused entry differs from the allowed one in name and group alone and the
  // group must be what decides.
  AppRecord refused = allowed;
  refused.name = "Gehaltsliste";
  refused.group = "2";

  OnWorker([&] {
    // The address of the double's own report shows that the result travels back to the worker
    // unchanged; a refusal gives null.
    EXPECT_EQ(frame_->OpenScriptReport(allowed), &jobs.report);
    EXPECT_EQ(frame_->OpenScriptReport(refused), nullptr);
    for (const AppRecord* entry : {&allowed, &refused}) {
      frame_->OpenMaintenance(*entry);
      frame_->OpenKeyEditor(*entry);
    }
  });
  // The frame frees the requests it was given (the leak checker of the sanitizer build tells).
  OnWorker([&] {
    frame_->OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = allowed, .keyText = "", .selection = nullptr}));
    frame_->OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = refused, .keyText = "", .selection = nullptr}));
  });
  // Four kinds of request were made for both entries, and four lines remain: each names the
  // allowed one, in the order of the calls.
  EXPECT_EQ(jobs.opened, (std::vector<std::string>{"report Umsatzliste", "verw Umsatzliste", "keys Umsatzliste",
                                                   "app Umsatzliste"}));

  // A start reaches the jobs whole, its key with it.
  jobs.opened.clear();
  OnWorker([&] {
    frame_->StartMaintenance({.resultCode = 5, .key = std::make_unique<QVTMaskKey>()});
    frame_->StartMaintenance({.kind = MaintenanceStartKind::kKeyEditor, .resultCode = 1});
  });
  // The second start names no key, so its line ends after the code; its 2 is the number of
  // kKeyEditor.
  EXPECT_EQ(jobs.opened, (std::vector<std::string>{"start 0 5 key", "start 2 1"}));
  FormRequest form;
  std::intptr_t formAnswer = 0;
  OnWorker([&] { formAnswer = frame_->RunScriptForm(kCallOpenForm, form); });
  // FormCall echoes its code, so equality shows that the request reached the jobs and that their
  // answer came back.
  EXPECT_EQ(formAnswer, kCallOpenForm);
  EXPECT_EQ(form.form, &jobs.marker);

  int unknownTask = 0;
  // The address of a local variable is a task the jobs do not know, so the answer is 0; the known
  // one below gives 1.
  EXPECT_EQ(CallFromWorker(hostcode::kTaskEnded, &unknownTask), 0);
  EXPECT_EQ(CallFromWorker(hostcode::kTaskEnded, &jobs.runningTask), 1);
  frame_->SetJobs(nullptr);
  std::memcpy(g_levelgroup, savedLevels, sizeof g_levelgroup);
}

// A worker's modal task during which the user closes the program.
class ClosingDuringDialog final : public GuiModalTask {
 public:
  explicit ClosingDuringDialog(CMainFrame& frame) : frame_(frame) {}
  // Tries the close from inside the modal task and notes visibility twice, right after the attempt
  // and after 100 ms of event handling. The condition that is never true makes the wait run its
  // full time. The 7 is a marker that RunModal must hand back to the worker.
  int RunOnGuiThread() override {
    frame_.close();
    stillOpen = frame_.isVisible();
    // The retry must not end the frame while this dialog runs.
    qvtwin::WaitOnGuiThread([] { return false; }, 100ms);
    stillOpenAfterRetries = frame_.isVisible();
    return 7;
  }
  CMainFrame& frame_;
  bool stillOpen = false;
  bool stillOpenAfterRetries = false;
};

TEST_F(MainFrameTest, CloseDuringAModalTaskHappensAfterItAndSavesTheWindowState) {
  // With the question switched off, the running modal task is what delays the close, not a box
  // waiting for an answer.
  shell_.Settings().confirmExit = 0;
  ClosingDuringDialog dialog(*frame_);
  int answer = 0;
  OnWorker([&] { answer = frame_->RunModal(dialog); });
  EXPECT_EQ(answer, 7);
  EXPECT_TRUE(dialog.stillOpen);
  EXPECT_TRUE(dialog.stillOpenAfterRetries);
  // The close is carried out later from the event loop, so the frame may still be visible when
  // RunModal has returned.
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return !frame_->isVisible(); }, 20s));
  // Read through a new Profile object, so the value has to come from what the closing frame
  // stored.
  EXPECT_EQ(platform::Profile(kProfileKey).GetString(kSectionTemporary, "QVTWinSize", ""), "1");
}

}  // namespace

namespace {

TEST_F(MainFrameTest, FillMenuNumbersTheEntriesAfterTheOldItems) {
  AppRecordList entries = {mainframetest::Entry(5, "AUFTRAG", 3, "Drucker"),
                           mainframetest::Entry(5, "AUFTRAG", 3, "Farben")};
  frame_->FillMenu("&Einstellungen", entries, 700);
  // No menu has this title, so the call must leave the entries alone: their ids stay 700 and 701
  // instead of becoming 900 and 901.
  frame_->FillMenu("&Gibt es nicht", entries, 900);
  EXPECT_EQ(entries[0].commandId, 700);
  EXPECT_EQ(entries[1].commandId, 701);
  QAction* item = mainframe::FindMenuCommand(*frame_->menuBar(), 701);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Farben");
  // Refilled: the two old items push the numbers on.
  frame_->FillMenu("&Einstellungen", entries, 700);
  // Two items are already in the menu, so numbering starts at 700 + 2.
  EXPECT_EQ(entries[0].commandId, 702);
  QStringList titles;
  for (QAction* top : frame_->menuBar()->actions()) titles << top->text();
  // Counted from 0 in the menu bar, the same place it has in the list of titles checked by the
  // first test.
  EXPECT_EQ(titles.indexOf("&Einstellungen"), 7) << "the pop-up keeps its place";
}

TEST_F(MainFrameTest, ChangeOfClientFirmRunsTheDialogOnceNoWindowIsOpen) {
  QString shown;
  QTimer answer;
  // The dialog runs its own event loop, so something inside that loop has to dismiss it. The timer
  // looks for an active modal dialog, notes its title and rejects it; while none is open, the cast
  // gives null and the tick does nothing.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = dialog->windowTitle();
      dialog->reject();
    }
  });
  // Started before the request is made. The join below blocks the GUI thread, so PostChangeMandant
  // has to return without waiting for it; the dialog opens once the wait handles events.
  answer.start(10);
  // Queued from another thread, as a job of the worker asks for it.
  std::thread([&] { frame_->PostChangeMandant(); }).join();
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return !shown.isEmpty(); }, 10s));
  EXPECT_EQ(shown, "Mandanten wechseln");
}

}  // namespace
