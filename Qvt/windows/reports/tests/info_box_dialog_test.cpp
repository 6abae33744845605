// The info box dialog under offscreen Qt: a box without size is refused, a short box keeps
// the height of five lines, the current line is preselected (none when it lies below the
// first line), and OK hands the chosen line number + 1 to the maintenance, or nothing
// without a selection while still closing with OK (screenshot of the box).
#include <gtest/gtest.h>

#include <QTimer>
#include <QTreeWidgetItem>
#include <cstdint>
#include <string>
#include <vector>

#include "Qvt/windows/reports/info_box_dialog.h"
#include "Qvtappl/ui/controls/list_ctrl_ex.h"
#include "platform/window/testing/gui_app.h"

namespace {

class Maintenance : public CallMeBack {
 public:
  std::intptr_t Call(int code, void* first, void*) override {
    if (code == 4122 && first != nullptr) {
      auto* value = static_cast<std::int64_t*>(first);
      values.push_back(*value);
      delete value;
    }
    return 0;
  }
  std::vector<std::int64_t> values;
};

InfoBoxItem Box(const char* first, int last, const char* current) {
  InfoBoxItem item;
  item.firstLine = first;
  item.lastLine = last;
  item.currentLine = current;
  item.title = "Zahlungsart";
  item.lineText = [](int line) { return "Text " + std::to_string(line); };
  return item;
}

class InfoBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }

  // Runs the box modally; inside, step runs with the dialog shown.
  int RunBox(CFinfoBoxDlg& box, const std::function<void(CFinfoBoxDlg&)>& step) {
    QTimer::singleShot(0, [&box, step] { step(box); });
    return box.RunModal();
  }
  Maintenance maintenance;
};

TEST_F(InfoBoxTest, ABoxWithoutSizeIsRefused) {
  CFinfoBoxDlg box;
  EXPECT_FALSE(box.Init(&maintenance, Box("1", 0, "1")));
  EXPECT_TRUE(box.Init(&maintenance, Box("1", 1, "1")));
}

TEST_F(InfoBoxTest, TheCurrentLineIsPreselectedAndOkReportsIt) {
  CFinfoBoxDlg box;
  ASSERT_TRUE(box.Init(&maintenance, Box("1", 8, "3")));
  const std::intptr_t answer = RunBox(box, [](CFinfoBoxDlg& dlg) {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Zahlungsart"));
    EXPECT_EQ(dlg.LineCount(), 8);
    ASSERT_EQ(dlg.List()->selectedItems().size(), 1);
    EXPECT_EQ(dlg.List()->selectedItems().front()->text(0), QStringLiteral("3"));
    EXPECT_EQ(dlg.List()->topLevelItem(7)->text(1), QStringLiteral("Text 8"));
    EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(dlg, "info_box")));
    dlg.accept();
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(maintenance.values, std::vector<std::int64_t>{4});  // line 3, + 1
}

TEST_F(InfoBoxTest, ACurrentLineBelowTheFirstSelectsNothingAndOkReportsNothing) {
  CFinfoBoxDlg box;
  ASSERT_TRUE(box.Init(&maintenance, Box("5", 9, "2")));
  const std::intptr_t answer = RunBox(box, [](CFinfoBoxDlg& dlg) {
    EXPECT_TRUE(dlg.List()->selectedItems().isEmpty());
    dlg.accept();
  });
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(maintenance.values.empty());

  CFinfoBoxDlg cancelled;
  ASSERT_TRUE(cancelled.Init(&maintenance, Box("5", 9, "6")));
  EXPECT_EQ(RunBox(cancelled, [](CFinfoBoxDlg& dlg) { dlg.reject(); }), 0);
  EXPECT_TRUE(maintenance.values.empty());
}

TEST_F(InfoBoxTest, AShortBoxKeepsTheHeightOfFiveLinesAndNeverOutgrowsItsTemplate) {
  auto heightOf = [this](const char* last) {
    CFinfoBoxDlg box;
    InfoBoxItem item = Box("1", std::stoi(last), "1");
    EXPECT_TRUE(box.Init(&maintenance, item));
    int height = 0;
    int width = 0;
    RunBox(box, [&](CFinfoBoxDlg& dlg) {
      height = dlg.height();
      width = dlg.width();
      dlg.reject();
    });
    EXPECT_LE(width, 315);
    return height;
  };
  const int three = heightOf("3");
  EXPECT_EQ(three, heightOf("5"));
  EXPECT_LT(three, heightOf("8"));
  EXPECT_LE(heightOf("200"), 335);
}

}  // namespace
