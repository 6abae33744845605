// The key filter as a user meets it: key presses sent to the focus control of a client
// window, through the application-wide filter, with the default command table loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "Qvt/keys/app_key_filter.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/fkey_list.h"
#include "Qvt/keys/key_slots.h"
#include "Qvt/keys/tests/key_test_window.h"
#include "platform/window/gui_thread.h"
#include "platform/window/keys.h"
#include "platform/window/testing/gui_app.h"

// Inside the window layer's namespace for its key names.
namespace qvtwin {
namespace {

using keystest::TestWindow;

// Adding n works because the virtual keys F1 to F12 are consecutive: kVkF + 10 is F10, and kVkF +
// 0 is no function key.
constexpr int kVkF = kVkF1 - 1;  // kVkF + n is Fn

// Each test gets a shown client window whose line edit has the focus, with the application-wide
// filter in front of it. A key sent to the edit ends in one of three ways: it reaches the edit and
// raises its press count, it arrives at the window as a command in commands, or it does neither
// because it was swallowed. The tests tell these apart by looking at both records.
class KeyFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reloading restores the global bindings, which are shared by the whole process and which
    // clearing a function-key list can unbind.
    LoadKeyTable();
    filter_ = std::make_unique<ApplicationKeyFilter>();
    window_.show();
    window_.activateWindow();
    window_.edit->setFocus();
    // Activation and focus arrive through the event loop, so the fixture waits up to five seconds.
    // A failed assertion here keeps the test body from running without a focus control.
    ASSERT_TRUE(WaitOnGuiThread([&] { return QApplication::focusWidget() == window_.edit; },
                                std::chrono::milliseconds(5000)));
  }

  // Presses the key in the focus control; true when the control received it.
  bool Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The count is compared before and after because it keeps growing over the presses of one
    // test.
    int before = window_.edit->presses;
    // Qt offers a real key as a shortcut override before the press, so both events are sent in
    // that order. Only the press can raise the count.
    QKeyEvent override_event(QEvent::ShortcutOverride, key, modifiers);
    QApplication::sendEvent(window_.edit, &override_event);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(window_.edit, &press);
    return window_.edit->presses > before;
  }

  // The application comes before the window, also when this test runs alone.
  QApplication* app_ = testing::EnsureGuiApplication();
  // Members are destroyed in reverse order, so the filter goes before the window it serves.
  TestWindow window_;
  std::unique_ptr<ApplicationKeyFilter> filter_;
};

// Only F10 is in the window's list; Enter, Tab, Esc and the cursor keys get their commands from
// the global bindings.
TEST_F(KeyFilterTest, KeysBecomeCommandsOrAreSwallowedOrPassAsTheTableSays) {
  FKeyList list;
  list.Add(GetFKeyDef(163));  // "   OK" on F10
  window_.keys->SetFKeys(list);
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool reaches_control;
    int command;  // 0: no command
  } cases[] = {
      {"F5 without a definition is swallowed", Qt::Key_F5, Qt::NoModifier, false, 0},
      {"F10 gives its definition", Qt::Key_F10, Qt::NoModifier, false, 163},
      {"Alt+F10 counts as F10", Qt::Key_F10, Qt::AltModifier, false, 163},
      {"Shift+F3 is not taken", Qt::Key_F3, Qt::ShiftModifier, true, 0},
      {"Ctrl+F10 is not taken", Qt::Key_F10, Qt::ControlModifier, true, 0},
      {"Ins alone is not taken", Qt::Key_Insert, Qt::NoModifier, true, 0},
      {"Shift+Ins is taken and swallowed", Qt::Key_Insert, Qt::ShiftModifier, false, 0},
      {"Ctrl+Ins sends 105", Qt::Key_Insert, Qt::ControlModifier, false, 105},
      {"Del alone is not taken", Qt::Key_Delete, Qt::NoModifier, true, 0},
      {"Ctrl+Del sends 106", Qt::Key_Delete, Qt::ControlModifier, false, 106},
      {"Enter sends 113", Qt::Key_Return, Qt::NoModifier, false, 113},
      {"Tab sends 115", Qt::Key_Tab, Qt::NoModifier, false, 115},
      {"Shift+Tab sends 121", Qt::Key_Backtab, Qt::ShiftModifier, false, 121},
      {"Ctrl+Tab is not taken", Qt::Key_Tab, Qt::ControlModifier, true, 0},
      {"Esc sends 117", Qt::Key_Escape, Qt::NoModifier, false, 117},
      {"Up sends 103", Qt::Key_Up, Qt::NoModifier, false, 103},
      {"PgDn sends 108", Qt::Key_PageDown, Qt::NoModifier, false, 108},
      {"Left is not considered", Qt::Key_Left, Qt::NoModifier, true, 0},
      {"F1 is not considered", Qt::Key_F1, Qt::NoModifier, true, 0},
      {"a letter is not considered", Qt::Key_A, Qt::NoModifier, true, 0},
      {"F12 without a definition is swallowed", Qt::Key_F12, Qt::NoModifier, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One window serves all cases, so an earlier case's command must not be counted again.
    window_.commands.clear();
    EXPECT_EQ(Press(c.key, c.modifiers), c.reaches_control);
    if (c.command == 0) {
      EXPECT_TRUE(window_.commands.empty());
    } else {
      // Stops the test before commands[0] is read from an empty vector.
      ASSERT_EQ(window_.commands.size(), 1u);
      EXPECT_EQ(window_.commands[0].second, c.command);
      // Qt reports Shift+Tab as a key of its own, while the window receives the virtual key of
      // Tab; only the command, 121 instead of 115, shows the shift.
      EXPECT_EQ(window_.commands[0].first, VirtualKeyFromQtKey(c.key == Qt::Key_Backtab ? Qt::Key_Tab : c.key));
    }
  }
}

TEST_F(KeyFilterTest, ABusyWindowSwallowsEnterTabAndTheFunctionKeys) {
  FKeyList list;
  list.Add(GetFKeyDef(163));
  window_.keys->SetFKeys(list);
  // The keys read this flag through a callback, so a change counts from the next press on.
  window_.busy = true;
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_F10, Qt::Key_F2, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(Press(key));
  }
  EXPECT_TRUE(window_.commands.empty());
  EXPECT_TRUE(IsClientWndBusy(window_.edit));
  EXPECT_TRUE(Press(Qt::Key_A));  // typing goes on
  window_.busy = false;
  EXPECT_FALSE(Press(Qt::Key_F10));
  // F10 stays away from the edit in either state, so the command is what shows the window is free
  // again. Exactly one also means that the presses made while busy were dropped, not kept for
  // later.
  EXPECT_EQ(window_.commands.size(), 1u);
}

// F5 is the telling key here: without a definition it would be swallowed inside a client window.
TEST_F(KeyFilterTest, AWidgetOutsideAnyClientWindowKeepsItsKeys) {
  keystest::CountingEdit outside;
  outside.show();
  outside.activateWindow();
  outside.setFocus();
  ASSERT_TRUE(WaitOnGuiThread([&] { return QApplication::focusWidget() == &outside; },
                              std::chrono::milliseconds(5000)));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(&outside, &press);
  EXPECT_EQ(outside.presses, 1);
}

TEST_F(KeyFilterTest, AButtonClickActsAsItsKeyInTheFocusControl) {
  FKeyList list;
  list.Add(GetFKeyDef(163)).Add(GetFKeyDef(140));  // F10 "   OK", F3 "LOES."
  window_.keys->SetFKeys(list);
  EXPECT_FALSE(window_.bar->Button(5)->isEnabled());
  window_.bar->Button(10)->click();
  window_.bar->Button(3)->click();
  window_.bar->Button(5)->click();  // disabled: nothing
  // Each click yields the virtual key and command that pressing the key would, in click order.
  std::vector<std::pair<int, int>> expected{{kVkF + 10, 163}, {kVkF + 3, 140}};
  EXPECT_EQ(window_.commands, expected);
  EXPECT_EQ(QApplication::focusWidget(), window_.edit);
}

// F1 to F10 map to 20 + n and with Shift to 30 + n, so F10 gives 30 or 40; F11 and F12 follow at
// 41 and 42, shifted at 43 and 44. Slot 21 belongs to both F1 and Shift+Tab.
TEST(KeySlots, KeysAndModifiersGiveTheirSlots) {
  struct Case {
    int vk;
    bool shift, ctrl;
    int slot;
  } cases[] = {
      {kVkUp, false, false, 3},     {kVkDown, false, false, 4},   {kVkInsert, false, false, 18},
      {kVkInsert, false, true, 5},  {kVkDelete, false, false, 14}, {kVkDelete, false, true, 6},
      {kVkPrior, false, false, 7},  {kVkNext, false, false, 8},   {kVkRight, false, false, 11},
      {kVkLeft, false, false, 12},  {kVkReturn, false, false, 13}, {kVkTab, false, false, 15},
      {kVkTab, true, false, 21},    {kVkEscape, false, false, 17}, {kVkF + 1, false, false, 21},
      {kVkF + 1, true, false, 31},  {kVkF + 2, false, false, 22},  {kVkF + 10, false, false, 30},
      {kVkF + 10, true, false, 40}, {kVkF + 11, false, false, 41}, {kVkF + 11, true, false, 43},
      {kVkF + 12, false, false, 42}, {kVkF + 12, true, false, 44}, {'A', false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    EXPECT_EQ(MapKeyToCommand(c.vk, c.shift, c.ctrl), c.slot);
  }
}

}  // namespace
}  // namespace qvtwin
