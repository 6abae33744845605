// Virtual-key codes to Qt keys and back.
#include <gtest/gtest.h>

#include <Qt>

#include "platform/window/keys.h"

namespace qvtwin {
namespace {

// Runs each row of one table through both functions, so a row belongs here only if its virtual key
// leads back to the same Qt key.
TEST(Keys, VirtualKeysAndQtKeysMapBothWays) {
  struct Case {
    int qt;
    bool keypad;
    int vk;
  };
  const Case cases[] = {
      {Qt::Key_A, false, 'A'},          {Qt::Key_Z, false, 'Z'},
      {Qt::Key_7, false, '7'},          {Qt::Key_7, true, kVkNumpad0 + 7},
      {Qt::Key_F1, false, kVkF1},       {Qt::Key_F13, false, 0x7C},
      {Qt::Key_Escape, false, kVkEscape}, {Qt::Key_Down, false, kVkDown},
      {Qt::Key_Backspace, false, kVkBack}, {Qt::Key_Adiaeresis, false, kVkOem7},
      {Qt::Key_Odiaeresis, false, kVkOem3}, {Qt::Key_ssharp, false, kVkOem4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    EXPECT_EQ(VirtualKeyFromQtKey(c.qt, c.keypad), c.vk);
    // The keypad flag is lost on the way back: '7' and kVkNumpad0 + 7 both give Qt::Key_7.
    EXPECT_EQ(QtKeyFromVirtualKey(c.vk), c.qt);
  }
  // A key without a counterpart gives 0, in either direction.
  EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_Launch0), 0);
  EXPECT_EQ(QtKeyFromVirtualKey(0xFF), 0);
}

}  // namespace
}  // namespace qvtwin
