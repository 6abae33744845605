// The report dialog over the demo application: pages by sub-job, presets, F10 with its
// checks and the start of the run, the refused and the declined run, the field chooser
// and clicks on the mask.
#include "Qvt/windows/reports/dialog/report_dialog.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "Qvt/windows/app/typed_controls.h"
#include "Qvt/auto_destruct.h"
#include "Qvt/dialogs/ex_file_dialog.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/jobs/cups_printing.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/jobs/window_job_host.h"
#include "Qvt/windows/reports/dialog/report_dialog_opening.h"
#include "Qvt/windows/reports/dialog/report_ext_fields.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/windows/reports/dialog/tests/report_dialog_fixture.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvt/windows/reports/params/report_panes.h"
#include "testsupport/windows/window_app_double.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_data.h"
#include "testsupport/scripted_message_boxes.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace dialogtest {
namespace {

using Tabs = std::vector<std::string>;

// Answers whether the dialog shows the command's key; checked is written only when it does, and
// keeps its old value otherwise.
bool HasKey(const QVTReportDlg& dialog, int command, bool* checked = nullptr) {
  for (const auto& [key, on] : dialog.ShownKeys()) {
    if (key != command) continue;
    if (checked != nullptr) *checked = on;
    return true;
  }
  return false;
}

// Opens one dialog per sub-job and compares its tabs, its start page and where the pane lies.
TEST_F(ReportDialogTest, PagesFollowTheSubJob) {
  // Set but empty presets: the loader answers these instead of reading a document, so no date page
  // can come from one.
  presets_ = ReportPresets{};
  struct Case {
    int subJob;
    Tabs tabs;
    int start;
  };
  // start is the number in the tab's label, not its place in the strip: for sub-job 21 the fourth
  // tab is "&5-Funktion" and the dialog starts on 5.
  const Case cases[] = {
      {25, {"&1-Selektion", "&2-Suchen", "&3-Sortierfeld"}, 1},
      {28, {"&1-Selektion", "&2-Suchen", "&3-Sortierfeld"}, 1},
      {150, {"&1-Selektion", "&2-Suchen", "&3-Sortierfeld"}, 1},
      {20, {"&1-Selektion", "&2-Suchen", "&3-Sortierfeld", "&4-Sortierformat"}, 4},
      {230, {"&1-Selektion", "&2-Suchen", "&3-Sortierfeld"}, 1},
      {23, {"&1-Selektion", "&2-Suchen", "&3-Sortierfeld", "&4-\xC4ndern"}, 4},
      {21, {"&1-Selektion", "&2-Suchen", "&3-Sortierfeld", "&5-Funktion"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subJob);
    // The pointer turns null when the dialog is deleted, which is how the tests notice that it has
    // gone.
    QPointer<QVTReportDlg> dialog = Open(c.subJob);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TabTexts(*dialog), c.tabs);
    EXPECT_EQ(dialog->StartPage(), c.start);
    EXPECT_EQ(dialog->Panes().Current(), dialog->Panes().At(c.start));
    EXPECT_TRUE(dialog->Panes().Current()->isVisible());
    EXPECT_EQ(dialog->Tabs()->GetCurTabNumber(), c.start);
    // The band lies between the tab strip and the mask, 30 pixels high.
    EXPECT_EQ(dialog->Panes().Current()->geometry().top(), 2);
    // The pane starts 2 pixels down and is 2 lower than the band, so both end at the same edge: 2
    // + 28 = 30.
    EXPECT_EQ(dialog->Panes().Current()->geometry().height(), kPaneBandHeight - 2);
    EXPECT_GT(dialog->Origin().y(), kPaneBandHeight);
    EXPECT_TRUE(HasKey(*dialog, shellcmd::kOk));
    EXPECT_TRUE(HasKey(*dialog, kCmdFieldChooser));
    dialog->close();
    // The close takes effect later; waiting here keeps this dialog from overlapping the next
    // case's.
    ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); }));
  }
}

// Goes through the job dispatcher instead of opening the dialog directly, so it covers the path
// from a list entry to the host's openReport.
TEST_F(ReportDialogTest, AReportJobOfTheApplicationListOpensItsDialog) {
  presets_ = ReportPresets{};
  WindowJobHost jobHost(shell_, host_.get());
  jobHost.openReport = [this](const AppRecord& entry) { return OpenReportDlg(host_->Area(), entry) != nullptr; };
  CupsRawPrinters printers;
  SpoolPrintDialogs printDialogs;
  JobDispatcher jobs(shell_, jobHost, printers, printDialogs);
  AppRecord entry = Job(230);
  entry.job = 2;  // a job of the application's lists
  EXPECT_EQ(jobs.RunJob(entry), 1);
  // RunJob answers only a number, so the dialog is fetched from the frame as its active window.
  auto* dialog = dynamic_cast<QVTReportDlg*>(host_->Area().activeSubWindow());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Job().subJob, 230);
  EXPECT_EQ(TabTexts(*dialog).size(), 3U);
}

TEST_F(ReportDialogTest, APrintFormPresetsTheDatePageAndTheTexts) {
  // Both queries are set and the month wins page 4. The two selections are separated by a line
  // break and name the same field, so they end as one.
  presets_ = ReportPresets{.monthQuery = true, .dayQuery = true, .monthField = "bknr", .dayField = "bknr",
                           .selections = "bknr:100/200\r\nbknr:300", .search = "abc", .sortField = "bkname"};
  QPointer<QVTReportDlg> dialog = Open(22);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TabTexts(*dialog), (Tabs{"&1-Selektion", "&2-Suchen", "&3-Sortierfeld", "&4-Monat"}));
  EXPECT_EQ(dialog->StartPage(), 4);
  const auto* select = dynamic_cast<QVTSelectEntry*>(dialog->Panes().At(1));
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->Params().Selections().size(), 1U) << "the second item replaces the field's range";
  EXPECT_EQ(dialog->Panes().At(2)->Text(), "abc");
  EXPECT_NE(dialog->Panes().At(3)->Text(), "bkname") << "the symbol is translated to its number";
  EXPECT_FALSE(dialog->Panes().At(3)->Text().empty());

  // The day alone gives the day page; the real form of the demo presets nothing.
  presets_ = ReportPresets{.dayQuery = true, .dayField = "keinfeld"};
  QPointer<QVTReportDlg> day = Open(230);
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(TabTexts(*day).back(), "&4-Datum");
  // Without set presets the loader reads the real document again.
  presets_.reset();
  QPointer<QVTReportDlg> real = Open(22);
  ASSERT_NE(real, nullptr) << "the demo's form BK.FR loads";
  EXPECT_EQ(TabTexts(*real).size(), 3U);
}

// Sub-job 22 takes its presets from the form named in program. With a form the demo lacks, the
// opening answers null and leaves no window behind in the frame.
TEST_F(ReportDialogTest, AFormThatCannotBeReadOpensNoDialog) {
  AppRecord job = Job(22);
  job.program = "FEHLT.FR";
  EXPECT_EQ(OpenReportDlg(host_->Area(), job), nullptr);
  EXPECT_TRUE(host_->Area().subWindowList().isEmpty());
}

// The fault sits on page 1 while page 4 is shown: F10 has to find it, turn to its page and report
// it there, all before a run is made.
TEST_F(ReportDialogTest, F10ChecksEveryPageBeforeAnyRun) {
  QPointer<QVTReportDlg> dialog = Open(20);
  ASSERT_NE(dialog, nullptr);
  // The demo has no date field: a reversed range is the invalid selection here.
  std::vector<int> shown;
  // The sink collects the numbers of the pane's messages, so the test can tell which check spoke.
  dialog->Panes().At(1)->SetMessageSink([&](const ParamMessage& m) { shown.push_back(m.number); });
  dialog->Panes().At(1)->SetText("bksumme:200/100");
  dialog->Panes().At(4)->SetText("1");
  ASSERT_EQ(dialog->Panes().Current(), dialog->Panes().At(4));
  // The answer 1 means the command was handled, not that a run started; the count of runs made
  // below shows that none did.
  EXPECT_EQ(dialog->OnKeyCommand(0, shellcmd::kOk), 1);
  EXPECT_EQ(dialog->Panes().Current(), dialog->Panes().At(1));
  EXPECT_EQ(dialog->Tabs()->GetCurTabNumber(), 1);
  EXPECT_EQ(shown, std::vector<int>{15});
  EXPECT_EQ(record_.made, 0);
  EXPECT_FALSE(dialog.isNull());
}

// The program's help asks the focused mask window for its topic: the dialog answers its
// own, with the focus in a pane or on the mask.
TEST_F(ReportDialogTest, TheHelpOfTheDialogIsItsOwnTopic) {
  QPointer<QVTReportDlg> dialog = Open(20);
  ASSERT_NE(dialog, nullptr);
  dialog->setFocus();
  // Asked through the base class, as a caller that does not know the dialog's type would ask.
  const QVTAppWindow& window = *dialog;
  EXPECT_EQ(window.GetHelpName(), "HID_REPORTDIALOG");
  EXPECT_EQ(window.GetHelpId(), 16389);
}

// Follows a run from F10 to its release and shows that it does not depend on the dialog, which is
// gone while the run is still held in its start.
TEST_F(ReportDialogTest, AValidDialogStartsItsRunAndClosesWhileTheRunGoesOn) {
  QPointer<QVTReportDlg> dialog = Open(230);
  ASSERT_NE(dialog, nullptr);
  // Must come before F10: otherwise the run could pass its start and finish before the checks
  // below look at it.
  record_.Hold(true);
  dialog->OnKeyCommand(0, shellcmd::kOk);
  // The dialog goes while its run is still inside its start.
  ASSERT_TRUE(WaitFor([&] { return dialog.isNull() && record_.Has("start"); }));
  EXPECT_FALSE(record_.Has("finished"));
  EXPECT_EQ(record_.deleted, 0);
  record_.Hold(false);
  // "close" is logged before the run's destructor counts it, so both are awaited.
  ASSERT_TRUE(WaitFor([&] { return record_.Has("close") && record_.deleted == 1; }));
  EXPECT_EQ(record_.classes, std::vector<std::string>{"QVTReportList"});
  EXPECT_EQ(record_.subJobs, std::vector<int>{230});
  EXPECT_EQ(record_.animate, std::vector<int>{0});
  EXPECT_EQ(record_.Events(), (std::vector<std::string>{"prepare", "start", "finished", "close"}));

  // The second run shows what a plain sub-job hands on: 25 reaches the run as sub-job 0 with
  // animate 1, where 230 kept its number with animate 0. The record still holds the first run,
  // hence the count of 2 and the looks at the last entries.
  QPointer<QVTReportDlg> plain = Open(25);
  ASSERT_NE(plain, nullptr);
  plain->OnKeyCommand(0, shellcmd::kOk);
  ASSERT_TRUE(WaitFor([&] { return plain.isNull() && record_.deleted == 2; }));
  EXPECT_EQ(record_.classes.back(), "QVTReportTest");
  EXPECT_EQ(record_.subJobs.back(), 0);
  EXPECT_EQ(record_.animate.back(), 1);
}

TEST_F(ReportDialogTest, ARunThatPrepareRunRefusesIsReleasedWithItsLoop) {
  // The recording run then answers 0 without calling its base class, so its loop is never started.
  record_.prepareAnswer = 0;
  QPointer<QVTReportDlg> dialog = Open(150);
  ASSERT_NE(dialog, nullptr);
  // StartRun answers 1 for a refused run too; the refusal shows in the run being deleted by the
  // time the call returns. The dialog's own end comes later and is waited for.
  EXPECT_EQ(dialog->StartRun(), 1);
  EXPECT_EQ(record_.made, 1);
  EXPECT_EQ(record_.deleted, 1) << "released at once, its never-started loop with it";
  EXPECT_EQ(CQVTLoop::LivingLoops(), 0);
  ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); }));
  EXPECT_EQ(record_.Events(), std::vector<std::string>{"prepare"});
}

// Puts the real maker back for this one class, so the dialog starts a real sorted list run.
TEST_F(ReportDialogTest, TheSortedListRunIsStartedByItsOwnClass) {
  SetReportRunMaker("QVTReportSort", previousMakers_["QVTReportSort"]);
  QPointer<QVTReportDlg> dialog = Open(20);
  ASSERT_NE(dialog, nullptr);
  dialog->Panes().At(4)->SetText("1");
  EXPECT_EQ(dialog->StartRun(), 1);
  // A real run writes nothing into the record, so the count of living loops is what tells that it
  // ended.
  ASSERT_TRUE(WaitFor([&] { return dialog.isNull() && CQVTLoop::LivingLoops() == 0; }));
  EXPECT_EQ(record_.made, 0) << "no recording run stood in";
}

// The dialog is deleted between StartRun and the GUI thread's next turn, the moment when the run
// has asked for its start but nobody has answered yet.
TEST_F(ReportDialogTest, ARunWhoseDialogWentBeforeItsStartIsCancelled) {
  // A plain pointer, as the test deletes the dialog itself.
  QVTReportDlg* dialog = Open(25);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->StartRun(), 1);
  // Gone before the GUI thread served the run's request for its start; its application
  // goes with it.
  const int living = ObjectRegistry::Instance().Count();
  // No waiting may come between StartRun and this line: it would let the GUI thread serve the
  // run's request first.
  delete dialog;
  EXPECT_LT(ObjectRegistry::Instance().Count(), living);
  ASSERT_TRUE(WaitFor([&] { return record_.deleted == 1 && CQVTLoop::LivingLoops() == 0; }));
  // "finished" is missing because the run was cancelled, yet it still closes and is deleted.
  EXPECT_EQ(record_.Events(), (std::vector<std::string>{"prepare", "start", "close"}));
}

TEST_F(ReportDialogTest, ARunClassNotBuiltYetStartsNothing) {
  // An empty maker stands for a class that cannot be made. StartRun then answers 0 and leaves the
  // dialog open, unlike a refused run, which closes it.
  SetReportRunMaker("QVTReportList", {});
  QPointer<QVTReportDlg> dialog = Open(230);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->StartRun(), 0);
  EXPECT_FALSE(dialog.isNull());
  EXPECT_EQ(record_.made, 0);
  // The umlaut is one byte, and the escape ends at the g because that is no hex digit.
  EXPECT_EQ(RunNotAvailableText("QVTReportList"), "Der Report QVTReportList ist noch nicht verf\xFCgbar");
}

// Two parts: the user's No ends the dialog without a run, and missing rights stop the start before
// the user is even asked.
TEST_F(ReportDialogTest, AGlobalDeleteNeedsTheRightsAndTheUsersYes) {
  {
    ScriptedMessageBoxes boxes({kIdNo});
    QPointer<QVTReportDlg> dialog = Open(24);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->StartRun(), 0);
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text, kGlobalDeleteQuestion);
    EXPECT_EQ(boxes.shown()[0].style, kMbYesNo | kMbIconQuestion);
    // A declined question closes the dialog, although StartRun answered 0.
    ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); }));
    EXPECT_EQ(record_.made, 0);
  }
  {
    AppRecord job = Job(24);
    job.level = 5;
    // The digit at a group's place is the user's level in it. The job belongs to group "0", so the
    // first digit, 4, is held against its level 5.
    std::strcpy(g_levelgroup, "4999999999");
    ScriptedMessageBoxes boxes({kIdYes});
    QPointer<QVTReportDlg> dialog = OpenReportDlg(host_->Area(), job);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->StartRun(), 0) << "level 4 in group 0 is below the job's 5";
    // No box was shown, so the rights are checked before the question and the scripted Yes is
    // still unused.
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(dialog.isNull());
    // With level 9 the same dialog can be started again: the refusal left it open and usable.
    std::strcpy(g_levelgroup, "9999999999");
    EXPECT_EQ(dialog->StartRun(), 1);
    ASSERT_TRUE(WaitFor([&] { return dialog.isNull() && record_.deleted == 1; }));
    EXPECT_EQ(record_.classes, std::vector<std::string>{"GlobDelPrepLoop"});
  }
}

// Covers the chooser's three ways: opened and closed by F8, feeding the pane shown, and closed on
// its own.
TEST_F(ReportDialogTest, F8OpensAndClosesTheFieldChooser) {
  QPointer<QVTReportDlg> dialog = Open(25);
  ASSERT_NE(dialog, nullptr);
  bool checked = false;
  dialog->OnKeyCommand(0, kCmdFieldChooser);
  QPointer<CExFileDlg> chooser = dialog->Chooser().Window();
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(HasKey(*dialog, kCmdFieldChooser, &checked));
  EXPECT_TRUE(checked);
  dialog->OnKeyCommand(0, kCmdFieldChooser);
  // Checked without waiting, as the window must be gone when the command returns.
  EXPECT_TRUE(chooser.isNull()) << "the second F8 destroys it";
  EXPECT_EQ(dialog->Chooser().Window(), nullptr);
  ASSERT_TRUE(HasKey(*dialog, kCmdFieldChooser, &checked));
  EXPECT_FALSE(checked);

  // A field chosen in the chooser goes into the pane shown; "Eingabe" applies it.
  DField* first = dialog->Source()->Files().GetKp(1);
  ASSERT_NE(first, nullptr);
  // Emptied first, so that the text afterwards is the chosen field's number and colon alone.
  dialog->Panes().At(1)->SetText("");
  dialog->Chooser().OnFieldChosen(*first);
  const std::string number = std::to_string(dialog->Source()->GetFieldsNumber(*first));
  EXPECT_EQ(dialog->Panes().At(1)->Text(), number + ":");
  // Completes the text to a range from 1 to 9, which the input below turns into one selection.
  dialog->Panes().At(1)->SetText(number + ":1/9");
  dialog->Chooser().OnFieldInput();
  EXPECT_EQ(dynamic_cast<QVTSelectEntry*>(dialog->Panes().At(1))->Params().Selections().size(), 1U);

  // The chooser closed by itself: the key follows once 4109 came.
  dialog->OnKeyCommand(0, kCmdFieldChooser);
  ASSERT_NE(dialog->Chooser().Window(), nullptr);
  // Plays the chooser closing itself. The window pointer is cleared at once, but Shown changes
  // only after a message has been served, so that is waited for.
  dialog->Chooser().OnChooserClosed();
  EXPECT_EQ(dialog->Chooser().Window(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return !dialog->Chooser().Shown(); }));
}

TEST_F(ReportDialogTest, ClicksOnTheMaskInsertFieldsIntoThePaneShown) {
  QPointer<QVTReportDlg> dialog = Open(25);
  ASSERT_NE(dialog, nullptr);
  WindowApp* app = dialog->GetApp();
  CPrintGroup* page = app->GetPage(app->GetCurrentPage());
  ASSERT_NE(page, nullptr);
  CPrintData* data = nullptr;
  // Takes the first data item of the page; data ends null when the page has none, which the check
  // below catches.
  for (const auto& item : page->GetItemList())
    if ((data = item->IsCPrintData()) != nullptr) break;
  ASSERT_NE(data, nullptr);
  // The item's bounds are in the mask's coordinates; a mouse event needs the device's.
  const QPoint inside = dialog->DeviceRect(data->Frame().GetBounds()).center();
  // Sends a press and a release straight to the client area. Both are handled before the call
  // returns, so the pane's text can be checked at once.
  auto click = [&](QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, dialog->ClientArea()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->ClientArea(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, dialog->ClientArea()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->ClientArea(), &release);
  };
  // A number field shows its field's number right-aligned.
  std::string shown = data->GetValue().GetData();
  // Drops the padding, so that "   12" compares as "12".
  shown.erase(0, shown.find_first_not_of(' '));
  EXPECT_EQ(shown, std::to_string(dialog->Source()->GetFieldsNumber(*dynamic_cast<DField*>(data->Binding().GetLinkedField()))))
      << "the items show their field numbers";
  // A known start text: it shows both that a miss leaves the text alone and that a hit adds behind
  // it.
  dialog->Panes().At(1)->SetText("7:");
  click(QPoint(dialog->ClientArea()->width() - 3, dialog->ClientArea()->height() - 3));
  EXPECT_EQ(dialog->Panes().At(1)->Text(), "7:") << "a click outside any field inserts nothing";
  click(inside);
  EXPECT_NE(dialog->Panes().At(1)->Text(), "7:");
  // Searching backwards from position 0 can match only at the start: the field is inserted after
  // "7:" and begins with a bracket.
  EXPECT_EQ(dialog->Panes().At(1)->Text().rfind("7:(", 0), 0U);
}

// Follows keys and tabs through the dialog: the keys shown belong to the current pane, and they
// change with it.
TEST_F(ReportDialogTest, PaneKeysAndTabsRouteThroughTheDialog) {
  QPointer<QVTReportDlg> dialog = Open(20);
  ASSERT_NE(dialog, nullptr);
  // Starts as true, so the false expected below can only come from the lookup.
  bool checked = true;
  ASSERT_TRUE(HasKey(*dialog, QVTSortFormEntry::kDescending, &checked));
  EXPECT_FALSE(checked);
  EXPECT_EQ(dialog->OnKeyCommand(0, QVTSortFormEntry::kDescending), 1);
  ASSERT_TRUE(HasKey(*dialog, QVTSortFormEntry::kDescending, &checked));
  EXPECT_TRUE(checked);
  // F7 pressed in the pane's combo box reaches the dialog as its key command.
  QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
  // Sent to the combo box, not to the dialog; the command arrives by way of the message queue,
  // hence the wait.
  QCoreApplication::sendEvent(&dialog->Panes().At(4)->Combo(), &f7);
  ASSERT_TRUE(WaitFor([&] { return HasKey(*dialog, QVTSortFormEntry::kDescending, &checked) && !checked; }));
  // Choosing the tab also swaps the keys: the search pane's key appears and the sort pane's is
  // gone.
  dialog->Tabs()->SelectTabByNumber(2);
  EXPECT_EQ(dialog->Panes().Current(), dialog->Panes().At(2));
  EXPECT_FALSE(dialog->Panes().At(4)->isVisible());
  ASSERT_TRUE(HasKey(*dialog, QVTSearchEntry::kCase, &checked));
  EXPECT_TRUE(checked) << "GROSS starts set";
  EXPECT_FALSE(HasKey(*dialog, QVTSortFormEntry::kDescending));
  dialog->OnKeyCommand(0, QVTSearchEntry::kCase);
  ASSERT_TRUE(HasKey(*dialog, QVTSearchEntry::kCase, &checked));
  EXPECT_FALSE(checked);
  // Enter in the pane's combo box parses its text there.
  dialog->Panes().At(2)->SetText("abc");
  EXPECT_EQ(dialog->OnKeyCommand(0, shellcmd::kEnter), 1);
  EXPECT_EQ(dynamic_cast<QVTSearchEntry*>(dialog->Panes().At(2))->Params().Text(), "abc");
  // Past the last mask page there is none to turn to: a beep, nothing else.
  int beeps = 0;
  // The hook counts beeps; the one it replaces is put back at the end.
  auto previous = qvtwin::SetBeepHook([&beeps] { ++beeps; });
  const int last = dialog->GetApp()->GetPageCount();
  // Command 108 turns one page on. From page 1 of 3 the loop sends it twice and stands on 3
  // without a beep; the next one beeps and stays there.
  for (int page = dialog->GetApp()->GetCurrentPage(); page < last; ++page) dialog->OnKeyCommand(0, 108);
  EXPECT_EQ(dialog->GetApp()->GetCurrentPage(), last);
  EXPECT_EQ(beeps, 0);
  dialog->OnKeyCommand(0, 108);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(dialog->GetApp()->GetCurrentPage(), last);
  qvtwin::SetBeepHook(previous);
}

// Checks how the parameters' fields set the run's modes: readMode is 2 once a field from outside
// the main mask is needed, and writeMode is 2 when such a field is put out or changed.
TEST_F(ReportDialogTest, FieldsOutsideTheMainMaskMakeTheLinkedRecordsTakePart) {
  QPointer<QVTReportDlg> dialog = Open(25);
  ASSERT_NE(dialog, nullptr);
  QVTBaseApp& app = *dialog->Source();
  auto number = [&app](const char* symbol) {
    std::int32_t place = 0, index = 0;
    // A symbol that is not found gives 0, which the checks on both numbers below refuse.
    DField* field = app.Files().FindAppSymbol(symbol, 0, &place, &index);
    return field != nullptr ? app.GetFieldsNumber(*field) : 0;
  };
  // This field lies on the main mask and the next one outside it; the cases differ in where they
  // use the two.
  const std::int32_t head = number("bkname");
  const std::int32_t position = number("bpname");
  ASSERT_NE(head, 0);
  ASSERT_NE(position, 0);
  struct Case {
    const char* what;
    std::function<void(ReportParams&)> fill;
    int readMode;
    int writeMode;
  };
  // In the last two rows the third value of a change is the field changed and the fourth the field
  // its value comes from. Reading the outside field sets only readMode; changing it sets both.
  const Case cases[] = {
      {"main-mask order", [&](ReportParams& p) { p.sortField = head; }, 0, 0},
      {"position order", [&](ReportParams& p) { p.sortField = position; }, 2, 0},
      {"position condition",
       [&](ReportParams& p) {
         ReportParams::Condition condition;
         condition.selection.field_name = "bpname";
         p.selections.push_back(condition);
       },
       2, 0},
      {"position output field",
       [&](ReportParams& p) {
         // Output fields count from 1: with a count of 1 the field stands at index 1 and entry 0
         // stays unused.
         p.outputFields.resize(2);
         p.outputFields[1].fieldNumber = position;
         p.outputFieldCount = 1;
       },
       2, 2},
      {"position value of a change", [&](ReportParams& p) { p.changes.push_back({"", 0, head, position}); }, 2, 0},
      {"position field changed", [&](ReportParams& p) { p.changes.push_back({"x", 0, position, 0}); }, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New parameters for each case, so that a mode set by one row cannot show up in the next.
    ReportParams params;
    c.fill(params);
    EXPECT_EQ(CheckExtFields(params, app), 1);
    EXPECT_EQ(params.readMode, c.readMode);
    EXPECT_EQ(params.writeMode, c.writeMode);
  }
}

// Draws the dialog with a text in each of two panes and checks only that the pictures have
// content, not how they look.
TEST_F(ReportDialogTest, ScreenshotsOfPagesOneAndFour) {
  QPointer<QVTReportDlg> dialog = Open(20);
  ASSERT_NE(dialog, nullptr);
  // Sub-job 20 starts on page 4, so this pane is already shown; page 1 has to be selected before
  // its picture.
  dialog->Panes().At(4)->SetText("1.2");
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*dialog, "report_dialog_page4")));
  dialog->SelectPane(1);
  dialog->Panes().At(1)->SetText("1:100/200");
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*dialog, "report_dialog_page1")));
}

}  // namespace
}  // namespace dialogtest
