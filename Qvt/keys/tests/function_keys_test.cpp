// The command table, function-key lists and the function-key bar with its toggle marks.
#include <gtest/gtest.h>

#include <QImage>

#include "Qvt/keys/command_table.h"
#include "Qvt/keys/fkey_bar.h"
#include "Qvt/keys/fkey_list.h"
#include "Qvt/keys/tests/key_test_window.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace {

using keystest::TestWindow;

TEST(CommandTable, TheDefaultTableBindsOnlyTheWindowKeysGlobally) {
  LoadKeyTable();
  EXPECT_EQ(DefaultKeyTable().size(), 82u);
  struct Case {
    int slot;
    int command;  // 0: unbound
  } cases[] = {{3, 103}, {4, 104}, {5, 105}, {6, 106}, {7, 107}, {8, 108}, {13, 113},
               {15, 115}, {17, 117}, {21, 121}, {18, 0}, {22, 0}, {30, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const FKeyDef* bound = GlobalKeyTable()[static_cast<std::size_t>(c.slot)];
    EXPECT_EQ(bound != nullptr ? bound->command : 0, c.command);
  }
  const FKeyDef* ok = GetFKeyDef(163);
  EXPECT_EQ(ok->keySlot, 30);
  EXPECT_EQ(ok->button, 10);
  EXPECT_EQ(ok->Label(), "   OK");
  EXPECT_EQ(GetFKeyDef(137)->Label(), " \xC4ND.");  // code page 1252
  EXPECT_EQ(GetFKeyDef(157)->toggle, 1);
  EXPECT_EQ(GetFKeyDef(99), nullptr);
  EXPECT_EQ(GetFKeyDef(210), nullptr);
}

TEST(CommandTable, ALabelLongerThanItsFieldIsCut) {
  const KeyTableEntry entries[] = {{209, 44, "ABCDEFGHIJKLMNOP", 3, 0}, {300, 1, "x", 1, 0}, {208, 99, "y", 1, 0}};
  LoadKeyTable(entries);
  EXPECT_EQ(GetFKeyDef(209)->Label(), "ABCDEFGHIJK");
  EXPECT_EQ(GetFKeyDef(208)->command, 0);  // its slot does not exist: skipped
  EXPECT_EQ(FKeyButtonText(3, GetFKeyDef(209)->Label()).toStdString(), "F3-ABCDEFGHIJK");
  EXPECT_EQ(FKeyButtonText(2, "  JA").toStdString(), "F2-  JA    ");
  EXPECT_EQ(qvtwin::FromQString(FKeyButtonText(2, " \xC4ND.")), "F2- \xC4ND.   ");
}

TEST(FKeyList, AddMovesToTheFrontRemoveAndClearUnbindOnlyTheirOwnBinding) {
  LoadKeyTable();
  FKeyDef* ok = GetFKeyDef(163);
  FKeyDef* store = GetFKeyDef(136);
  FKeyList list;
  list.Add(ok).Add(store).Add(ok).Add(nullptr);
  EXPECT_EQ(list.Items(), (std::vector<FKeyDef*>{ok, store}));

  // A window key taken out of a list loses its global binding; another's binding stays.
  FKeyDef* page_down = GetFKeyDef(108);
  FKeyDef* other_on_page_down = GetFKeyDef(176);  // slot 8 too, not bound globally
  list.Add(other_on_page_down);
  list.Remove(other_on_page_down);
  EXPECT_EQ(GlobalKeyTable()[8], page_down);
  list.Add(page_down);
  list.Clear();
  EXPECT_TRUE(list.Items().empty());
  EXPECT_EQ(GlobalKeyTable()[8], nullptr);
  LoadKeyTable();
}

// The colour of the overlay's pixel at (x, y) of button n.
QColor OverlayPixel(TestWindow& window, int n, int x, int y) {
  QImage image = window.bar->Button(n)->grab().toImage();
  return image.pixelColor(x, y);
}

// Whether a pixel of the cross's colour lies within one pixel of the point.
bool RedNear(const QImage& image, QPoint point) {
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (image.pixelColor(point.x() + dx, point.y() + dy) == QColor(200, 0, 0)) return true;
    }
  }
  return false;
}

TEST(FKeyBar, TogglesShowTheRedCrossThenTheGreenFrameAndTheFirstAddedWins) {
  qvtwin::testing::EnsureGuiApplication();
  LoadKeyTable();
  TestWindow window;
  window.show();
  FKeyDef* search = GetFKeyDef(157);  // "SUCHE" on F8, a toggle
  FKeyDef* yes = GetFKeyDef(135);     // "   JA" on F2
  FKeyDef* store = GetFKeyDef(136);   // "SPEIC" on F2
  search->toggleState = 0;
  FKeyList list;
  list.Add(yes).Add(store).Add(search).Add(GetFKeyDef(163));
  window.keys->SetFKeys(list);

  EXPECT_EQ(window.bar->Button(2)->text().toStdString(), "F2-   JA   ");
  EXPECT_EQ(window.keys->Keys()[22], yes);
  EXPECT_EQ(window.keys->Keys()[13], GetFKeyDef(113));  // the global bindings stay
  EXPECT_FALSE(window.bar->Button(1)->isEnabled());
  EXPECT_EQ(window.bar->Button(1)->text().toStdString(), "F1-        ");
  EXPECT_TRUE(window.bar->Button(8)->isEnabled());

  CFKeyButton& button = *window.bar->Button(8);
  const int w = button.width();
  const int h = button.height();
  EXPECT_EQ(button.Mark(), ToggleMark::kOff);
  for (QPoint corner : {QPoint(2, 2), QPoint(w - 3, h - 3), QPoint(2, h - 3), QPoint(w - 3, 2)}) {
    SCOPED_TRACE(corner.x() * 1000 + corner.y());
    EXPECT_TRUE(RedNear(button.grab().toImage(), corner));
  }
  EXPECT_NE(OverlayPixel(window, 8, w / 2, 0), QColor(0, 200, 0));

  search->toggleState = 1;  // as the worker does
  window.keys->SetFKeys(list);
  EXPECT_EQ(button.Mark(), ToggleMark::kOn);
  EXPECT_EQ(OverlayPixel(window, 8, w / 2, 0), QColor(0, 200, 0));
  EXPECT_EQ(OverlayPixel(window, 8, 0, h / 2), QColor(0, 200, 0));
  EXPECT_EQ(OverlayPixel(window, 8, w - 1, h - 1), QColor(0, 200, 0));

  FKeyDef* selection = GetFKeyDef(154);  // "SELEK" on F7, a toggle still off
  selection->toggleState = 0;
  list.Add(selection);
  window.keys->SetFKeys(list);
  window.setWindowTitle("Funktionstasten");
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(window, "function_key_bar_toggles")));
  search->toggleState = 0;
}

}  // namespace
