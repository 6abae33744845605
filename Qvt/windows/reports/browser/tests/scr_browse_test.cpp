// The screen change browser driven under offscreen Qt over the demo's document
// application, on local files and through the table server: edits written when the user
// moves to another row, key fields read-only, a decimal comma stored as a point, a value
// that fails its check never written, closing finishing the run (screenshot of the
// window).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/windows/test_host_frame.h"
#include "Qvt/qvt_app.h"
#include "Qvt/windows/reports/browser/report_aendern.h"
#include "Qvt/windows/reports/browser/scr_browse.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvt/reports/tests/run_fixture.h"
#include "Qvt/windows/reports/progress_window.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/ui/grid/grid_edit.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace runtest {
namespace {

using namespace std::chrono_literals;

class Messages : public RunMessages {
 public:
  Messages() { SetRunMessages(this); }
  ~Messages() override { SetRunMessages(nullptr); }
  void ShowError(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;  // GUI thread
};

class BrowseTest : public RunTest {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    RunTest::SetUp();
    SetRunServices(&windowServices);
    SetBrowseAppOpener([](QVTLoopControlWnd&) -> std::unique_ptr<QVTBaseApp> { return apptest::OpenDocumentApp(); });
  }
  void TearDown() override {
    SetBrowseAppOpener(nullptr);
    qvtwin::WaitOnGuiThread([] { return CQVTLoop::LivingLoops() == 0; }, 20s);
    keep.reset();
    QApplication::processEvents();
    SetRunServices(nullptr);
    RunTest::TearDown();
  }

  int Global(const char* symbol) {
    std::int32_t place = 0, index = 0;
    DField* field = app->Files().FieldLink(symbol, &place, &index);
    return field != nullptr ? app->Files().GetFieldsNumber(field) : 0;
  }

  // Starts the change run with the columns bkname, bksumme and bknr; true once the
  // window shows rows.
  bool Open(int rows) {
    run = nullptr;
    auto* change = new QVTReportAendern;
    change->subJob = 49;
    change->SetColumns({{Global("bkname"), true}, {Global("bksumme"), true}, {Global("bknr"), true}});
    change->SetApp(app.get());
    change->SetParams(std::make_unique<ReportParams>());
    change->SetParent(&parent);
    auto* dbLoop = new QVTDBLoop;
    change->SetLoop(dbLoop);
    dbLoop->SetParams(change->Params());
    dbLoop->SetRunObject(QVTLoopControlWnd::Share(change));
    keep = QVTLoopControlWnd::Share(change);
    EXPECT_EQ(change->PrepareRun(), 1);
    EXPECT_EQ(dbLoop->Prepare(app.get()), 1);
    change->CreateProgressWindow(nullptr);
    browse = change->Browse();
    if (browse == nullptr) return false;
    change->StartLoopThread();
    return qvtwin::WaitOnGuiThread([&] { return browse != nullptr && browse->GetGridRowCount() >= rows; }, 20s);
  }

  // What the table holds for a document, read through an application of its own.
  std::string Stored(const char* number, const char* symbol) {
    std::unique_ptr<apptest::LoggingApp> reader = apptest::OpenDocumentApp();
    QVTMask* main = reader->Files().MaskAt(1);
    *main->FieldLink("bknr") = number;
    if (main->Read(1, main->FieldLink("bknr"), 0) != 0) return "<none>";
    std::string text = main->FieldLink(symbol)->GetData();
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // Types text into the cell as the user does and moves one row down.
  void TypeAndGoDown(int column, int row, const std::string& text) {
    QVTGrid& grid = browse->Grid();
    grid.SetEdit(column, row);
    grid.StartEdit(false);
    grid.Editor()->setText(QString::fromStdString(text));
    grid.Editor()->setModified(true);
    grid.EditLineDown();
    QApplication::processEvents();
  }

  void CloseAndWait() {
    browse->CloseBrowse();
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([] { return CQVTLoop::LivingLoops() == 0; }, 20s));
    QApplication::processEvents();
  }

  WindowRunServices windowServices;
  Messages messages;
  std::shared_ptr<QVTLoopControlWnd> keep;
  QPointer<CScrBrowse> browse;
};

TEST_P(BrowseTest, AnEditIsWrittenWhenTheUserMovesToAnotherRow) {
  WriteDocuments(1, 3);
  ASSERT_TRUE(Open(3));
  EXPECT_EQ(browse->windowTitle().toStdString(), "Änderungsdienst Bildschirm");
  EXPECT_EQ(browse->GetGridData(2, 1), "002");

  TypeAndGoDown(0, 0, "Meierhof");
  EXPECT_EQ(browse->EnteredRow(), 1);
  EXPECT_EQ(Stored("001", "bkname"), "Meierhof");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Stored("002", "bkname"), "");

  // A comma typed into a number is stored as a point.
  TypeAndGoDown(1, 1, "12,5");
  EXPECT_EQ(Stored("002", "bksumme"), "12.50");

  // The key field cannot be edited, whatever the column says.
  EXPECT_TRUE(browse->GetGridReadOnly(2, 0));
  EXPECT_FALSE(browse->GetGridReadOnly(0, 0));
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*browse, "scr_browse")));

  // A pending edit is written when the window closes; closing finishes the run.
  browse->Grid().SetEdit(0, 2);
  browse->Grid().StartEdit(false);
  browse->Grid().Editor()->setText("Zander");
  browse->Grid().Editor()->setModified(true);
  CloseAndWait();
  EXPECT_EQ(Stored("003", "bkname"), "Zander");
  EXPECT_TRUE(log.WaitFor("4119"));
  EXPECT_TRUE(browse.isNull());  // the run's end destroyed the window
}

// In a main window the browser is an MDI child in the window list; the user closing its
// frame finishes the run, and frame and entry go with the window.
TEST_P(BrowseTest, InTheMainWindowItIsAnMdiChildInTheWindowList) {
  CQVTApp shell;
  TestHostFrame host(shell);
  host.show();
  WriteDocuments(1, 2);
  ASSERT_TRUE(Open(2));
  QPointer<QMdiSubWindow> frame = browse->Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->mdiArea(), &host.Area());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(shell.Windows().Contains(browse.data()));
  bool listed = false;
  for (const WindowMenuItem& item : shell.Windows().MenuItems())
    listed = listed || item.text.find("nderungsdienst Bildschirm") != CString::npos;
  EXPECT_TRUE(listed);
  EXPECT_TRUE(shell.OnWindowCommand(kCmdFirstWindow + 1));

  frame->close();  // the frame's close box
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return CQVTLoop::LivingLoops() == 0 && frame.isNull(); }, 20s));
  EXPECT_TRUE(browse.isNull());
  EXPECT_TRUE(host.Area().subWindowList().isEmpty());
  EXPECT_EQ(shell.Windows().Count(), 0);
  EXPECT_TRUE(log.WaitFor("4119"));
}

TEST_P(BrowseTest, AValueThatFailsItsCheckIsNeverWritten) {
  WriteDocuments(1, 3);
  ASSERT_TRUE(Open(3));
  // The own application's field gets bounds the value breaks.
  DField* sum = browse->OwnApp()->Files().MaskAt(1)->FieldLink("bksumme");
  ASSERT_NE(sum, nullptr);
  sum->Texts().SetPl("0\\100");
  TypeAndGoDown(1, 0, "500");
  EXPECT_EQ(Stored("001", "bksumme"), "");  // as written by the document's entry: empty
  TypeAndGoDown(1, 1, "50");
  EXPECT_EQ(Stored("002", "bksumme"), "50.00");
  CloseAndWait();
}

TEST_P(BrowseTest, ARowLockedElsewhereStaysReadOnlyAndTheUserIsTold) {
  WriteDocuments(1, 3);
  ASSERT_TRUE(Open(3));
  // Another user holds document 002.
  std::unique_ptr<apptest::LoggingApp> other = apptest::OpenDocumentApp();
  QVTMask* otherMain = other->Files().MaskAt(1);
  *otherMain->FieldLink("bknr") = "002";
  ASSERT_EQ(otherMain->Read(1, otherMain->FieldLink("bknr"), 0), 0);
  ASSERT_EQ(otherMain->LockCurrent(), 0);
  if (browse->OwnApp()->Files().MaskAt(1)->Lock(browse->Rows().Link(1)) == 0) {
    browse->OwnApp()->Files().MaskAt(1)->UnLock(browse->Rows().Link(1));
    GTEST_SKIP() << "locks of one process do not exclude each other in this mode";
  }
  TypeAndGoDown(0, 0, "Meierhof");  // enters row 1
  EXPECT_EQ(browse->EnteredRow(), 1);
  EXPECT_EQ(messages.shown, std::vector<std::string>{kScrBrowseLocked});
  EXPECT_TRUE(browse->GetGridReadOnly(0, 1));
  browse->SetGridData(0, 1, "Zander");
  browse->Grid().SetEdit(0, 2);
  browse->GetGridData(0, 2);  // leaves row 1
  EXPECT_EQ(Stored("002", "bkname"), "");
  otherMain->UnLockCurrent();
  CloseAndWait();
}

INSTANTIATE_TEST_SUITE_P(Modes, BrowseTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
}  // namespace runtest
