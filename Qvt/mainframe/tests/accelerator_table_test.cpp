// The accelerator table as key presses meet it: fixed keys, generated shortcut commands
// and the combinations left to their ordinary meaning.
#include <gtest/gtest.h>

#include <set>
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
      {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_9), 32807},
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
