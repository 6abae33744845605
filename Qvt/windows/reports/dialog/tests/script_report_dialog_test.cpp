// The report dialog a script drives: the script's calls run on a thread of their own and
// wait there while the GUI thread serves the dialog; the waits end with the user's start,
// the dialog's close, the run's release, or the dialog's destruction.
#include "Qvt/windows/reports/dialog/script_report_dialog.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QPointer>

#include <future>

#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/windows/reports/dialog/report_dialog_opening.h"
#include "Qvt/windows/reports/dialog/tests/report_dialog_fixture.h"
#include "Qvt/windows/reports/params/report_panes.h"
#include "Qvtappl/app/dv_app_server.h"
#include "testsupport/windows/window_app_double.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/ui/controls/check_ctrl.h"
#include "platform/window/gui_thread.h"

namespace dialogtest {
namespace {

// The mask window that was active when the script asked for its dialog.
class CallerWindow final : public QVTAppWindow {
 public:
  explicit CallerWindow(WindowApp* app) : QVTAppWindow(app, false) {}
  // Records the command and returns 1; the test reads the list to see what the closing dialog sent
  // its caller.
  std::intptr_t OnKeyCommand(int virtualKey, int command) override {
    commands.emplace_back(virtualKey, command);
    return 1;
  }
  std::vector<std::pair<int, int>> commands;
};

// Runs script calls beside the test's thread, which acts as the GUI thread. Server pointers are
// captured by value, since some calls are made after the dialog is gone.
class ScriptReportDialogTest : public ReportDialogTest {
 protected:
  // The script's call on a thread of its own; the GUI thread serves the dialog meanwhile.
  template <typename Fn>
  static std::future<int> Script(Fn fn) {
    // The launch policy forces a real thread; a deferred call would run inside the waiting test.
    // The future's destructor joins the thread, so a script call that never returns hangs the test
    // instead of merely failing it.
    return std::async(std::launch::async, fn);
  }
  static bool Done(std::future<int>& result) {
    // Polls with a zero timeout while WaitFor keeps the GUI thread serving. Calling get() first
    // would block the thread the script's call depends on.
    return WaitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  }
  // The window is still open after the GUI thread served what is queued.
  static bool StillWaiting(std::future<int>& result) {
    // The condition is never true, so the full 100 milliseconds pass and a wrongly released script
    // has time to return before the result is polled.
    WaitFor([] { return false; }, std::chrono::milliseconds(100));
    return result.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  }
  // The explicit limit selects this overload. The using-declaration below keeps the base's WaitFor
  // visible, which this one would otherwise hide.
  static void WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    qvtwin::WaitOnGuiThread(done, limit);
  }
  using ReportDialogTest::WaitFor;
};

TEST_F(ScriptReportDialogTest, StartDlgWaitsForTheUsersCloseAndFreesTheCaller) {
  auto* callerApp = new ScriptedWindowApp(CString("Kunden"));
  callerApp->releaseOnClose = true;
  // A QPointer turns null when its object is destroyed, which lets the tests watch for the end of
  // a window without touching freed memory.
  QPointer<CallerWindow> caller = new CallerWindow(callerApp);
  caller->setAttribute(Qt::WA_DeleteOnClose);
  caller->CreateAppWindow(host_->Area());
  // The caller has to be the active window before the dialog opens, because the dialog is expected
  // to take it as its CallerWindow and disable it.
  host_->Area().setActiveSubWindow(caller);

  QPointer<DVReportDlg> dialog = OpenForScript(25);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->CallerWindow(), caller.data());
  EXPECT_FALSE(caller->isEnabled());
  EXPECT_FALSE(dialog->Panes().Current()->isVisible()) << "no pane until the script lets the user work";
  // Fetched while the dialog exists, because the server is still called after the dialog pointer
  // has become null.
  DVReportServer* server = dialog->Server();

  std::future<int> result = Script([server] { return server->DVStartReportDlg(); });
  // Makes sure the script has reached its wait before the dialog is closed; otherwise the close
  // could come first and the wait would go untested.
  ASSERT_TRUE(WaitFor([&] { return dialog->WaitingForStart(); }));
  EXPECT_TRUE(dialog->Panes().Current()->isVisible());
  EXPECT_TRUE(StillWaiting(result));
  // Drops whatever arrived earlier, so that front() below is the first command sent after the
  // close.
  caller->commands.clear();
  dialog->close();
  ASSERT_TRUE(Done(result));
  // A close answers 1, whereas the user's start answers 0 in the F10 test; the script tells the
  // two apart by this value.
  EXPECT_EQ(result.get(), 1);
  EXPECT_TRUE(caller->isEnabled());
  ASSERT_FALSE(caller->commands.empty());
  EXPECT_EQ(caller->commands.front(), std::make_pair(0, 0));
  ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); }));

  // Calls after the close answer at once and never reach the freed dialog.
  EXPECT_EQ(server->DVStartReportDlg(), 1);
  // These calls run directly on the test's thread, so one that still waited would hang here. The
  // start answers 0 although no run is made.
  EXPECT_EQ(server->DVStartReport(1), 0);
  EXPECT_EQ(server->DVReportAddSelection(SString("1:1")), 0);
  EXPECT_EQ(server->DVReportFinished(), 0);
  EXPECT_EQ(record_.made, 0);
}

TEST_F(ScriptReportDialogTest, F10EndsTheUsersTurnAndStartReportWaitsForTheRunsRelease) {
  QPointer<DVReportDlg> dialog = OpenForScript(230);
  ASSERT_NE(dialog, nullptr);
  DVReportServer* server = dialog->Server();
  std::future<int> shown = Script([server] { return server->DVStartReportDlg(); });
  ASSERT_TRUE(WaitFor([&] { return dialog->WaitingForStart(); }));
  // Stands for the user's F10. It must come after WaitingForStart, since it is the wait of
  // DVStartReportDlg that it ends.
  dialog->OnKeyCommand(0, shellcmd::kOk);
  ASSERT_TRUE(Done(shown));
  EXPECT_EQ(shown.get(), 0);
  // The dialog has to survive the user's start, because the script makes the run itself with the
  // next call.
  EXPECT_FALSE(dialog.isNull());
  EXPECT_EQ(record_.made, 0) << "the user's F10 only ends the wait";

  std::future<int> started = Script([this, server] {
    // The event list is looked at on the script's thread right after the call returns, so an
    // answer of -1 means that the call came back before the run recorded its close.
    const int answer = server->DVStartReport(1);
    // Returned only after the run was released.
    return record_.Has("close") ? answer : -1;
  });
  ASSERT_TRUE(Done(started));
  EXPECT_EQ(started.get(), 0);
  // The dialog and the run end separately, so both are awaited before the recorded classes are
  // compared.
  ASSERT_TRUE(WaitFor([&] { return dialog.isNull() && record_.deleted == 1; }));
  EXPECT_EQ(record_.classes, std::vector<std::string>{"QVTReportList"});
  EXPECT_EQ(server->DVReportFinished(), 0);
}

TEST_F(ScriptReportDialogTest, StartReportWithoutWaitReturnsOnceTheLoopIsPrepared) {
  QPointer<DVReportDlg> dialog = OpenForScript(25);
  ASSERT_NE(dialog, nullptr);
  DVReportServer* server = dialog->Server();
  // The selection and the start share one thread, which guarantees that the selection is entered
  // before the run is made.
  std::future<int> started = Script([server] {
    server->DVReportAddSelection(SString("bknr:100/200"));
    return server->DVStartReport(0);
  });
  ASSERT_TRUE(Done(started));
  EXPECT_EQ(started.get(), 0);
  EXPECT_EQ(record_.made, 1);
  // Checked without a further wait: preparation must be over by the time DVStartReport(0) returns,
  // while the release is awaited in the next step.
  EXPECT_TRUE(record_.Has("prepare"));
  ASSERT_TRUE(WaitFor([&] { return dialog.isNull() && record_.deleted == 1; }));
  EXPECT_EQ(record_.Events().back(), "close");
  // A second start after the dialog has gone answers 0 again but makes no run, so the count below
  // stays at 1.
  std::future<int> after = Script([server] { return server->DVStartReport(0); });
  ASSERT_TRUE(Done(after));
  EXPECT_EQ(after.get(), 0);
  EXPECT_EQ(record_.made, 1);
  server->DVReportFinished();
}

TEST_F(ScriptReportDialogTest, ARefusedRunWakesTheScript) {
  // Makes the recorded run refuse its preparation. DVStartReport(1) waits for the release, so the
  // refused run has to be released too or the script would wait forever.
  record_.prepareAnswer = 0;
  QPointer<DVReportDlg> dialog = OpenForScript(150);
  ASSERT_NE(dialog, nullptr);
  DVReportServer* server = dialog->Server();
  std::future<int> started = Script([server] { return server->DVStartReport(1); });
  ASSERT_TRUE(Done(started));
  EXPECT_EQ(started.get(), 0);
  EXPECT_EQ(record_.deleted, 1);
  ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); }));
  server->DVReportFinished();
}

TEST_F(ScriptReportDialogTest, AGlobalDeleteAsksAlsoWhenAScriptStartsIt) {
  // Answers the one expected question with No; the box must appear although no user pressed start.
  ScriptedMessageBoxes boxes({kIdNo});
  QPointer<DVReportDlg> dialog = OpenForScript(24);
  ASSERT_NE(dialog, nullptr);
  DVReportServer* server = dialog->Server();
  std::future<int> started = Script([server] { return server->DVStartReport(1); });
  ASSERT_TRUE(Done(started));
  // The answer is 0 after a No as well, just as after a completed run, so only the count of made
  // runs shows that nothing was started.
  EXPECT_EQ(started.get(), 0);
  ASSERT_EQ(boxes.shown().size(), 1U);
  EXPECT_EQ(boxes.shown()[0].text, kGlobalDeleteQuestion);
  ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); }));
  EXPECT_EQ(record_.made, 0);
  server->DVReportFinished();
}

TEST_F(ScriptReportDialogTest, AWaitEndsWhenTheDialogIsDestroyed) {
  QPointer<DVReportDlg> dialog = OpenForScript(25);
  ASSERT_NE(dialog, nullptr);
  DVReportServer* server = dialog->Server();
  std::future<int> shown = Script([server] { return server->DVStartReportDlg(); });
  // The script must already be waiting, so that the deletion itself is what ends the wait.
  ASSERT_TRUE(WaitFor([&] { return dialog->WaitingForStart(); }));
  // The program goes down without the dialog's close.
  delete dialog.data();
  ASSERT_TRUE(Done(shown));
  // Destruction gives the same answer as a close, so a script needs no separate case for it.
  EXPECT_EQ(shown.get(), 1);
  server->DVReportFinished();
}

TEST_F(ScriptReportDialogTest, TextsGoToThePanesAsIfTyped) {
  QPointer<DVReportDlg> dialog = OpenForScript(25);
  ASSERT_NE(dialog, nullptr);
  DVReportServer* server = dialog->Server();
  std::future<int> added = Script([server] {
    // One text with two lines separated by a carriage return and line feed becomes two selections,
    // as the size check on pane 1 shows.
    int sum = server->DVReportAddSelection(SString("bknr:100/200\r\nbkname:a/b"));
    sum += server->DVReportAddSelection(SString(""));
    sum += server->DVReportAddSearch(SString("abc"));
    sum += server->DVReportSetSort(SString("bkname"));
    sum += server->DVReportAddFormat(SString("1"));
    sum += server->DVReportAddChange(SString("bknr:7"));
    return sum;
  });
  ASSERT_TRUE(Done(added));
  // The six answers are added up, so a single comparison covers them, including the empty
  // selection and the texts for which this sub-job has no page.
  EXPECT_EQ(added.get(), 0);
  EXPECT_EQ(dynamic_cast<QVTSelectEntry*>(dialog->Panes().At(1))->Params().Selections().size(), 2U);
  EXPECT_EQ(dialog->Panes().At(2)->Text(), "abc");
  EXPECT_FALSE(dialog->Panes().At(3)->Text().empty());
  // The sort pane must hold something other than the bare field name: the name given by the script
  // is converted on its way into the pane.
  EXPECT_NE(dialog->Panes().At(3)->Text(), "bkname");
  // Sub-job 25 has no fourth page, so the format and change texts sent above found no pane in this
  // slot.
  EXPECT_EQ(dialog->Panes().At(4), nullptr);
  server->DVReportFinished();
  ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); }));

  // A list with a month page takes the format text as its month.
  presets_ = ReportPresets{.monthQuery = true, .monthField = "bknr"};
  QPointer<DVReportDlg> list = OpenForScript(22);
  ASSERT_NE(list, nullptr);
  server = list->Server();
  std::future<int> month = Script([server] { return server->DVReportAddFormat(SString("04.2026")); });
  ASSERT_TRUE(Done(month));
  EXPECT_EQ(list->Panes().At(4)->Text(), "04.2026");
  server->DVReportFinished();
}

TEST_F(ScriptReportDialogTest, ChangesToggleUpdateFunctionsOrAreDropped) {
  presets_ = ReportPresets{};
  presets_->functions = {{1, "Preise", "preise"}, {2, "Erh\xF6hen", "erhoehen"}, {2, "Senken", "senken"}};
  QPointer<DVReportDlg> update = OpenForScript(21);
  ASSERT_NE(update, nullptr);
  DVReportServer* server = update->Server();
  // The first line names a function by its text, the second by a number. If the 2 toggled both
  // entries numbered 2, the entry at index 1 would be switched off again; the checks below require
  // it to stay on.
  std::future<int> toggled = Script([server] { return server->DVReportAddChange(SString("erhoehen\r\n2")); });
  ASSERT_TRUE(Done(toggled));
  // Slot 5 is the start page that the page plan gives sub-job 21. The cast is asserted before use,
  // because a pane of another class would give null.
  auto* pane = dynamic_cast<QVTUpdateEntry*>(update->Panes().At(5));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->CheckList().GetCheck(0), 0);
  EXPECT_NE(pane->CheckList().GetCheck(1), 0);
  EXPECT_NE(pane->CheckList().GetCheck(2), 0);
  server->DVReportFinished();
  ASSERT_TRUE(WaitFor([&] { return update.isNull(); }));

  presets_ = ReportPresets{};
  QPointer<DVReportDlg> list = OpenForScript(22);
  ASSERT_NE(list, nullptr);
  server = list->Server();
  std::future<int> dropped = Script([server] { return server->DVReportAddChange(SString("bknr:7")); });
  ASSERT_TRUE(Done(dropped));
  EXPECT_EQ(dropped.get(), 0);
  // Looks through the pane slots from 1 upwards and skips empty ones, so a change text that landed
  // in the wrong pane would be noticed.
  for (int i = 1; i < QVTReportDlg::kPaneSlots; ++i) {
    if (list->Panes().At(i) != nullptr) {
      EXPECT_TRUE(list->Panes().At(i)->Text().empty()) << i;
    }
  }
  server->DVReportFinished();

  QPointer<DVReportDlg> change = OpenForScript(23);
  ASSERT_NE(change, nullptr);
  server = change->Server();
  std::future<int> changes = Script([server] { return server->DVReportAddChange(SString("bknr:7\r\nbkname:y")); });
  ASSERT_TRUE(Done(changes));
  // Sub-job 23 has its change page in slot 4, and there the two lines become two separate changes.
  EXPECT_EQ(dynamic_cast<QVTGlobAendEntry*>(change->Panes().At(4))->Params().Changes().size(), 2U);
  server->DVReportFinished();
}

}  // namespace
}  // namespace dialogtest
