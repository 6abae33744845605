// The open-window list and its "&Fenster" menu: order, numbering, hidden windows, window
// commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Qvt/window_list.h"

namespace {

// A window whose visibility and enabled state the tests switch directly, and which counts how
// often it was raised.
class FakeWindow : public ShellWindow {
 public:
  explicit FakeWindow(std::string title) : title_(std::move(title)) {}
  CString Title() const override { return title_; }
  bool IsVisible() const override { return visible; }
  bool IsEnabled() const override { return enabled; }
  void BringToTop() override { ++raised; }
  bool visible = true;
  bool enabled = true;
  int raised = 0;

 private:
  std::string title_;
};

struct WindowListFixture : ::testing::Test {
  // windows[i] gets the title "Fenster i+1", and the list ends up in reverse order, the last one
  // opened in front. The list holds bare pointers; they stay valid when the vector grows because
  // each window is allocated on its own.
  void Open(int count) {
    for (int i = 1; i <= count; ++i) {
      windows.push_back(std::make_unique<FakeWindow>("Fenster " + std::to_string(i)));
      list.Add(windows.back().get());
    }
  }
  WindowList list;
  std::vector<std::unique_ptr<FakeWindow>> windows;
};

TEST_F(WindowListFixture, EmptyListGraysCloseAllAndTheSeparator) {
  const auto items = list.MenuItems();
  ASSERT_EQ(items.size(), 2u);
  // The literal is split because the e would otherwise be read as a further hex digit of \xDF.
  EXPECT_EQ(items[0].text, "Alle &schlie\xDF" "en");
  EXPECT_EQ(items[0].command, kCmdCloseAll);
  EXPECT_FALSE(items[0].enabled);
  EXPECT_FALSE(items[1].enabled);
}

TEST_F(WindowListFixture, TheTenthVisibleWindowHasNoDigitAndAHiddenOneNoItem) {
  Open(11);
  windows[5]->visible = false;  // "Fenster 6"
  const auto items = list.MenuItems();
  // Two fixed items plus 11 windows less the hidden one. The order is 11, 10, 9, 8, 7, 5, 4, 3, 2,
  // 1, which makes "Fenster 2" the ninth and "Fenster 1" the tenth.
  ASSERT_EQ(items.size(), 2u + 10u);
  EXPECT_TRUE(items[0].enabled);
  // Most recently added first.
  EXPECT_EQ(items[2].text, "&1 Fenster 11");
  EXPECT_EQ(items[2].command, 1001);
  EXPECT_EQ(items[10].text, "&9 Fenster 2");
  EXPECT_EQ(items[11].text, "Fenster 1");
  EXPECT_EQ(items[11].command, 1010);
  for (const auto& item : items) EXPECT_NE(item.text, "Fenster 6");
}

TEST_F(WindowListFixture, AddingAListedWindowMovesItToTheFront) {
  Open(3);
  list.Add(windows[0].get());
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.MenuItems()[2].text, "&1 Fenster 1");
  list.Remove(windows[0].get());
  // Removing a window that is no longer listed has no effect; the count drops from 3 to 2 only
  // once.
  list.Remove(windows[0].get());
  EXPECT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.Contains(windows[0].get()));
}

TEST_F(WindowListFixture, WindowCommandsRaiseTheNthVisibleWindowOnly) {
  Open(3);
  windows[1]->enabled = false;  // "Fenster 2" has no item
  EXPECT_TRUE(list.OnWindowCommand(1002));
  EXPECT_EQ(windows[0]->raised, 1);  // items: Fenster 3, Fenster 1
  EXPECT_EQ(windows[1]->raised, 0);
  EXPECT_FALSE(list.OnWindowCommand(1003));  // no third item
  // One below the first item's command, 1001, and outside the range altogether.
  EXPECT_FALSE(list.OnWindowCommand(999));
  WindowList empty;
  EXPECT_FALSE(empty.OnWindowCommand(1001));
}

}  // namespace
