// The page tabs: labels from job and extra tabs, and Alt+digit by hot key.
#include <gtest/gtest.h>

#include "Qvt/frames/tab_wnd.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace {

// Of the four job tabs three labels remain: 12 keeps only its last digit and becomes
// "&2-Adressen", 20 gets no label, and 1 appears as "&0-Verwaltung" instead of under its own text
// "Kunden".
TEST(TabLabels, DigitsFollowTheNumbersAndOnlyTheFirstMaintenanceTabIsKept) {
  const auto labels =
      BuildTabLabels({{1, "Kunden"}, {12, "Adressen"}, {20, "Alt"}, {3, "Umsatz"}},
                     {{4, "Notizen"}});
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0].text, "&0-Verwaltung");
  EXPECT_EQ(labels[1].text, "&2-Adressen");
  EXPECT_EQ(labels[2].text, "&3-Umsatz");
  EXPECT_EQ(labels[3].text, "&4-Notizen");
  EXPECT_FALSE(labels[2].extra);
  EXPECT_TRUE(labels[3].extra);
}

TEST(TabWnd, AltDigitSelectsOnlyATabThatCarriesTheDigit) {
  qvtwin::testing::EnsureGuiApplication();
  QVTTabWnd tabs;
  tabs.SetLabels(BuildTabLabels({{1, "Kunden"}, {2, "Adressen"}}, {{4, "Notizen"}}));
  EXPECT_EQ(tabs.GetCurTabNumber(), 0);
  EXPECT_FALSE(tabs.SelectTabByNumber(3));  // no tab 3: the key is not taken
  EXPECT_EQ(tabs.GetCurTabNumber(), 0);
  EXPECT_TRUE(tabs.SelectTabByNumber(4));
  EXPECT_EQ(tabs.GetCurTabNumber(), 4);
  // tabText takes a position and not a tab number: tab 4 is the third tab, so it stands at index
  // 2.
  EXPECT_EQ(qvtwin::FromQString(tabs.tabText(2)), "&4-Notizen");
}

}  // namespace
