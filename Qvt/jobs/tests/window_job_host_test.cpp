// The window program's job host: a text job shows the installation's file in the text box
// (screenshot), jobs of subsystems not in the program yet say so, and job commands
// without a focused application window are not taken.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "Qvt/jobs/tests/job_fixture.h"
#include "Qvt/jobs/window_job_host.h"
#include "platform/window/testing/gui_app.h"

namespace jobtest {
namespace {

// The null frame leaves the dialogs without a parent, and an application window can then be found
// by focus alone. Members are built in the order of declaration, so the GUI application exists
// before the host, and the host before the dispatcher that is given it.
class WindowJobHostTest : public JobTest {
 protected:
  QApplication* gui_ = qvtwin::testing::EnsureGuiApplication();
  WindowJobHost windowHost_{app_, nullptr};
  JobDispatcher windowJobs_{app_, windowHost_, printers_, printUi_};
};

TEST_F(WindowJobHostTest, TextJobShowsTheFileOfTheClientFirm) {
  shelltest::WriteFile(installation_.Folder() + "/Mandant0/INFO.TXT",
                       "Willkommen im Mandanten 0.\r\nDie Datensicherung l\xE4uft um 18 Uhr.\r\n");
  bool shown = false;
  // Queued before ExecuteJob, because that call blocks in the modal dialog and the timer can fire
  // only inside its event loop. The reject() ends that loop; without it the test would hang.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    shown = true;
    EXPECT_EQ(dialog->windowTitle(), "Hinweise- Mandant 0");
    qvtwin::testing::SaveScreenshot(*dialog, "text_file_job");
    dynamic_cast<QDialog*>(dialog)->reject();
  });
  // The path differs from the file written above in case, in the separator and in the ? that
  // stands where the folder has the client number 0.
  AppRecord entry = Entry(2, kSubJobTextFile, "mandant?\\info.txt");
  entry.name = "Hinweise";
  EXPECT_TRUE(windowJobs_.ExecuteJob(&entry));
  EXPECT_TRUE(shown);
}

TEST_F(WindowJobHostTest, JobsNotInTheProgramYetSaySo) {
  EXPECT_EQ(windowJobs_.RunJob(Entry(2, 7)), 1);
  EXPECT_EQ(windowJobs_.RunJob(Entry(2, kSubJobMacro, "Demo")), 0);
  EXPECT_EQ(errors_.texts, (std::vector<std::string>{NotAvailableText("Die Auswertung"),
                                                     NotAvailableText("Das Abspielen von Makros")}));
  // Without a focused window and without a frame there is no window to take the command.
  EXPECT_FALSE(windowHost_.RunWindowCommand(612));
}

TEST_F(WindowJobHostTest, ReportJobsGoToTheReportDialogOnceThereIsOne) {
  std::vector<int> opened;
  windowHost_.openReport = [&opened](const AppRecord& entry) {
    opened.push_back(entry.subJob);
    return true;
  };
  EXPECT_EQ(windowJobs_.RunJob(Entry(2, 25)), 1);
  EXPECT_EQ(opened, std::vector<int>{25});
  EXPECT_TRUE(errors_.texts.empty());
}

TEST_F(WindowJobHostTest, MacroJobsGoToThePlayerOnceThereIsOne) {
  std::vector<std::pair<CString, int>> opened;
  windowHost_.openMacro = [&opened](const CString& file, int singleStep) {
    opened.emplace_back(file, singleStep);
    // The literal is split because a hex escape would otherwise also swallow the two f's as
    // digits.
    return CString("Kann das Makro \"X\" nicht \xF6" "ffnen");
  };
  EXPECT_EQ(windowJobs_.RunJob(Entry(2, kSubJobMacro, "Demo")), 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second, 0);
  // Looks for the name only, so a folder or extension added on the way does not matter.
  EXPECT_NE(opened[0].first.find("Demo"), CString::npos);
  EXPECT_EQ(errors_.texts, (std::vector<std::string>{"Kann das Makro \"X\" nicht \xF6" "ffnen"}));
}

}  // namespace
}  // namespace jobtest
