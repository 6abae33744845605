// The info list window over the demo's document table under offscreen Qt, on local files
// and through the table server: it opens with the rows of the reading-ahead margin and
// the run paused, typing into the key edit searches once, 500 ms after the last change,
// Enter without a selected row does nothing, Enter with one hands its record link to the
// owner and closes with 1, Escape closes with 2 (screenshot of the list).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/reports/tests/run_fixture.h"
#include "Qvt/reports/ui/info_list_window.h"
#include "Qvt/reports/ui/progress_window.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace {

using namespace std::chrono_literals;

// The owner of the list: takes over each chosen record link.
class Owner : public CallMeBack {
 public:
  std::intptr_t Call(int code, void* first, void*) override {
    if (code == 4122 && first != nullptr) {
      auto* link = static_cast<std::int64_t*>(first);
      links.push_back(*link);
      delete link;
    }
    return 0;
  }
  std::vector<std::int64_t> links;
};

class InfoListWindowTest : public runtest::RunTest {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    runtest::RunTest::SetUp();
    SetRunServices(&windowServices);
  }
  void TearDown() override {
    CQVTLoop::WaitForAllEnded();
    SetRunServices(nullptr);
    runtest::RunTest::TearDown();
  }

  // Runs the list modally; script runs inside its modal loop. Returns the result.
  int RunList(const std::function<void(CFinfoDlg&)>& script) {
    MakeRun();
    CFinfoDlg::Source source;
    source.loop = loop;
    source.run = run;
    source.mask = loop->Mask();
    source.keyPath = loop->KeyPath();
    source.columns = {{"Nummer", 80, false}, {"Zeile", 60, true}};
    source.cells = [this]() -> std::optional<InfoListFeed::Row> {
      const std::string number = runtest::CurrentNumber(*app);
      return InfoListFeed::Row{number, "#" + number};
    };
    source.maxPages = 2;
    dialog = std::make_unique<CFinfoDlg>(&owner, nullptr);
    dialog->SetSource(std::move(source));
    QTimer::singleShot(0, [this, script] { script(*dialog); });
    return dialog->DoModal();
  }

  // Waits until the run halted with at least rows rows.
  bool Halted(CFinfoDlg& list, int rows) {
    return qvtwin::WaitOnGuiThread(
        [&] {
          InfoListFeed* feed = list.Feed();
          return feed != nullptr && feed->Running() && loop->IsWaiting() && feed->RowCount() >= rows;
        },
        20s);
  }

  static void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  WindowRunServices windowServices;
  Owner owner;
  std::unique_ptr<CFinfoDlg> dialog;
};

TEST_P(InfoListWindowTest, OpensWithTheMarginAndEnterHandsTheSelectedRowToTheOwner) {
  WriteDocuments(1, 150);
  std::int64_t chosen = 0;
  int held = 0;
  const int result = RunList([&](CFinfoDlg& list) {
    ASSERT_TRUE(Halted(list, 1));
    held = list.Feed()->RowCount();
    const int margin = infolist::ReadAheadMargin(std::max(list.Grid().GetCountPerPage(), 1), 2);
    EXPECT_EQ(held, margin + 1);
    EXPECT_EQ(list.KeyEditCount(), 1);
    EXPECT_EQ(list.GetGridData(0, 0), "001");
    EXPECT_EQ(list.GetGridData(1, 2), "#003");
    EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(list, "info_list")));

    // No row selected: Enter does nothing.
    list.Grid().UnSelectAll();
    Key(&list.Grid(), Qt::Key_Return);
    EXPECT_EQ(list.Result(), 0);
    EXPECT_TRUE(owner.links.empty());

    list.Grid().SelectRow(2);
    chosen = list.Feed()->RowList().Link(2);
    Key(&list.Grid(), Qt::Key_Return);
  });
  EXPECT_EQ(result, CFinfoDlg::kResultChosen);
  EXPECT_EQ(owner.links, std::vector<std::int64_t>{chosen});
  EXPECT_NE(chosen, 0);
  EXPECT_LT(held, 150);
}

TEST_P(InfoListWindowTest, TypingSearchesOnceAfterTheLastChange) {
  WriteDocuments(1, 150);
  const int result = RunList([&](CFinfoDlg& list) {
    ASSERT_TRUE(Halted(list, 1));
    QLineEdit* edit = list.KeyEdit(0);
    ASSERT_NE(edit, nullptr);
    list.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return edit->hasFocus(); }, 5s));
    edit->setText("12");
    EXPECT_TRUE(list.SearchPending());
    edit->setText("123");
    EXPECT_TRUE(list.SearchPending());
    EXPECT_EQ(std::string(list.SearchText().data(), 4), std::string("123\0", 4));
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return list.SearchCount() == 1; }, 5s));
    ASSERT_TRUE(Halted(list, 1));
    EXPECT_EQ(list.GetGridData(0, 0), "123");
    EXPECT_EQ(list.SearchCount(), 1);

    // All edits empty: from the table's start.
    edit->setText("");
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return list.SearchCount() == 2; }, 5s));
    ASSERT_TRUE(Halted(list, 1));
    EXPECT_EQ(list.GetGridData(0, 0), "001");

    // Without the focus in a key edit a change starts no search.
    list.Grid().setFocus();
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return !edit->hasFocus(); }, 5s));
    edit->setText("050");
    EXPECT_FALSE(list.SearchPending());
    Key(&list.Grid(), Qt::Key_Escape);
  });
  EXPECT_EQ(result, CFinfoDlg::kResultCancelled);
  EXPECT_TRUE(owner.links.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, InfoListWindowTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
