// The accelerator table as key presses meet it: fixed keys, generated shortcut commands,
// the combinations left to their ordinary meaning, and the shifted digits of real
// keyboard layouts.
#include <gtest/gtest.h>

#include <set>

#include <QKeyEvent>
#include <utility>

#include "Qvt/mainframe/accelerator_table.h"

namespace mainframe {
namespace {

struct KeyCase {
  QKeyCombination key;
  int command;
};

TEST(AcceleratorTable, KeysGiveTheirCommands) {
  const Qt::KeyboardModifiers ctrlAltShift =
      Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
  const KeyCase cases[] = {
      {QKeyCombination(Qt::ControlModifier, Qt::Key_A), 34321},
      {QKeyCombination(ctrlAltShift, Qt::Key_F13), 35916},
      {QKeyCombination(Qt::ControlModifier, Qt::Key_C), 57634},
      {QKeyCombination(Qt::ControlModifier, Qt::Key_Insert), 57634},
      {QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert), 57637},
      {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P), 57609},
      {QKeyCombination(Qt::ControlModifier, Qt::Key_3), 32791},
      {QKeyCombination(Qt::Key_F1), 57670},
      {QKeyCombination(Qt::ShiftModifier, Qt::Key_F2), 35072 + 0x71 - 48},
      {QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_B), 34816 + 'B' - 48},
      {QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Q), 35584 + 'Q' - 48},
      // Left to their ordinary meaning.
      {QKeyCombination(Qt::ShiftModifier, Qt::Key_A), 0},
      {QKeyCombination(Qt::ShiftModifier, Qt::Key_Z), 0},
      {QKeyCombination(Qt::ControlModifier, Qt::Key_F4), 0},
      {QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_E), 0},
      {QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Q), 0},
      {QKeyCombination(Qt::AltModifier, Qt::Key_A), 0},
      {QKeyCombination(Qt::Key_A), 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(AcceleratorCommand(c.key), c.command) << c.key.toCombined();
  }
}

// Ctrl+Shift with a digit as keyboards deliver it: the key named by what Shift prints on
// it in the layout, the digit only in the key's scan code (X and Wayland count from 8,
// Windows has the keyboard's own numbers). Each stores the slot of its digit; Ctrl alone
// with the digit pastes it.
TEST(AcceleratorTable, CtrlShiftDigitsStoreTheirSlotOnGermanAndEnglishLayouts) {
  struct Pressed {
    const char* platform;
    Qt::Key key;  // what the layout gives with Shift
    quint32 scanCode;
    Qt::KeyboardModifiers modifiers;
    int command;
  };
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const Pressed cases[] = {
      {"xcb", Qt::Key_section, 12, ctrlShift, 32801},     // German "3"
      {"xcb", Qt::Key_NumberSign, 12, ctrlShift, 32801},  // English "3"
      {"xcb", Qt::Key_Equal, 19, ctrlShift, 32798},       // German "0"
      {"xcb", Qt::Key_ParenRight, 19, ctrlShift, 32798},  // English "0"
      {"xcb", Qt::Key_Exclam, 10, ctrlShift, 32799},      // "1" on both
      {"xcb", Qt::Key_ParenLeft, 18, ctrlShift, 32807},   // German "9"
      {"wayland", Qt::Key_QuoteDbl, 11, ctrlShift, 32800},  // German "2"
      {"windows", Qt::Key_At, 3, ctrlShift, 32800},         // English "2"
      {"xcb", Qt::Key_3, 12, Qt::ControlModifier, 32791},   // Ctrl+3 pastes
      // Not a digit key: the key stays what it is.
      {"xcb", Qt::Key_NumberSign, 51, ctrlShift, 0},        // German "#" key
      {"xcb", Qt::Key_P, 33, ctrlShift, 57609},
  };
  for (const Pressed& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, 0, 0);
    EXPECT_EQ(AcceleratorCommand(event, QString::fromLatin1(c.platform)), c.command)
        << c.platform << " key " << c.key << " scan code " << c.scanCode;
  }
}

TEST(AcceleratorTable, EveryKeyHasOneRowAndShortcutsStayInRange) {
  std::set<std::pair<int, int>> seen;
  int shortcuts = 0;
  for (const Accelerator& row : MainAccelerators()) {
    EXPECT_TRUE(seen.insert({row.virtualKey, row.modifiers}).second)
        << row.virtualKey << "/" << row.modifiers;
    // The shortcut commands lie between the fixed menu commands (below 34304 and from 57344).
    if (row.command >= kShortcutBaseCtrl && row.command < 57344) {
      ++shortcuts;
      EXPECT_LE(row.command, kShortcutBaseCtrlAltShift + 0x7C - 48);
    }
  }
  // 6 sets of 39 keys less the 13 + 3 + 28 + 1 combinations left out.
  EXPECT_EQ(shortcuts, 6 * 39 - 45);
}

}  // namespace
}  // namespace mainframe
