// The client window's parts: its size around a mask, the function-key bar, the key filter
// the key tables install, and the deferred control refreshes with their nesting.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <chrono>

#include "Qvt/frames/fkey_bar.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/frames/key_seams.h"
#include "Qvt/frames/tests/host_fixture.h"
#include "Qvt/frames/window_place.h"
#include "Qvt/frames/window_rect.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/keys.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include <QTest>
#include <thread>

namespace framestest {
namespace {

using namespace std::chrono_literals;

// The mask is in thousandths of an inch with y running downwards into negative values, and the
// cell size reaches CalcWindowRect through SetMaskCellSize, not through the parts. Width: 480 for
// the mask, 4 + 4 for the frame, 8 for one cell. Height: 192 is raised to half of the parent's
// 600, then come 22 + 4 for the frame and 16 for one cell.
TEST(WindowRect, TheMaskGetsFrameCellBarsAndAtLeastHalfTheArea) {
  SetMaskCellSize(QSize(8, 16));
  WindowRectParts parts;
  parts.parentClient = QSize(800, 600);
  parts.frame = QMargins(4, 22, 4, 4);
  // 5 x 2 inches at 96 dpi: 480 x 192 pixels, made at least 300 high.
  const CRect mask{0, -2000, 5000, 0};
  WindowRect plain = CalcWindowRect(mask, parts);
  EXPECT_EQ(plain.size, QSize(480 + 8 + 8, 300 + 26 + 16));
  EXPECT_EQ(plain.margins, QSize(8, 16));

  // The extras come on top of the 496 x 342 reached above: the scroll bar widens by its 15 pixels,
  // the function-key bar adds 20 to the height, and extraHeight is added as it stands.
  parts.verticalScrollBar = true;
  parts.scrollBarWidth = 15;
  parts.functionKeyBar = true;
  parts.extraHeight = 25;
  EXPECT_EQ(CalcWindowRect(mask, parts).size, QSize(496 + 15, 342 + 20 + 25));
  // A large mask keeps its own size; a flipped rectangle counts the same.
  parts = WindowRectParts{};
  // Half of this parent is only 50 pixels, so the minimum has no effect and 10000 units give 960
  // in both directions. The fresh parts have no frame, which leaves one cell as the only addition.
  parts.parentClient = QSize(100, 100);
  EXPECT_EQ(CalcWindowRect({10000, 0, 0, -10000}, parts).size, QSize(960 + 8, 960 + 16));
}

// The last argument of PlaceNewWindow, 20, is the cascade step. A place already held by another
// window moves the new one 20 right and 20 down, as from (280, 0) to (300, 20) and then to (320,
// 40). A coordinate that would push the window out of the area is pulled back separately from the
// other one.
TEST(WindowPlace, NewWindowsGoBesideThePaneCascadeAndStayInTheArea) {
  const QRect area(0, 0, 800, 500);
  const QRect leftPane(0, 0, 280, 495);
  const QRect rightPane(520, 0, 280, 495);
  struct Case {
    const char* what;
    QSize size;
    std::vector<QRect> panes;
    std::vector<QPoint> others;
    QPoint expected;
  };
  // The edges decide the less obvious cases. A window 490 high cannot start at y 20 in an area of
  // 500, so y falls back to 0 while x still moves to 20. A width of 600 fits only up to x 200,
  // though the left pane ends at 280. A width of 500 may start at 300, because 300 + 500 is
  // exactly the area's 800.
  const Case cases[] = {
      {"alone", {400, 300}, {}, {}, {0, 0}},
      {"beside a pane on the left", {400, 300}, {leftPane}, {}, {280, 0}},
      {"beside a pane on the right", {400, 300}, {rightPane}, {}, {0, 0}},
      {"below and right of the first", {400, 300}, {leftPane}, {{280, 0}}, {300, 20}},
      {"a third one", {400, 300}, {leftPane}, {{280, 0}, {300, 20}}, {320, 40}},
      {"the cascade reaches the bottom", {400, 490}, {}, {{0, 0}}, {20, 0}},
      {"wider than the pane leaves: partly over the pane, inside the area", {600, 300}, {leftPane}, {}, {200, 0}},
      {"the cascade ends at the right edge", {500, 300}, {leftPane}, {{280, 0}}, {300, 20}},
      {"pushed back into the area, below the one pushed back before", {600, 300}, {leftPane}, {{200, 0}}, {200, 20}},
      {"larger than the area: its top left shows", {900, 600}, {}, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QPoint place = PlaceNewWindow(area, c.size, c.panes, c.others, 20);
    EXPECT_EQ(place, c.expected);
    // A window of 900 x 600 can never lie inside 800 x 500, so containment is checked only for
    // sizes that fit.
    if (c.size.width() <= area.width() && c.size.height() <= area.height()) {
      EXPECT_TRUE(area.contains(QRect(place, c.size)));
    }
  }
}

// The control id of a button is its key number, counted from 1. At a width of 500 the buttons
// stand 50 apart and are 48 wide, so two pixels stay free between neighbours; button 10 starts at
// kEdge + 450. A number past the last button yields null.
TEST(FKeyBar, TenNumberedButtonsShareTheWidth) {
  qvtwin::testing::EnsureGuiApplication();
  FKeyBar bar;
  bar.resize(500, FKeyBar::kHeight);
  bar.show();  // a shown bar gets its size
  std::vector<int> pressed;
  bar.onPressed = [&](int n) { pressed.push_back(n); };
  for (int n = 1; n <= FKeyBar::kButtons; ++n) {
    auto* button = qvtwin::FindControlAs<QPushButton>(&bar, n);
    ASSERT_NE(button, nullptr) << n;
    EXPECT_EQ(button->geometry(), QRect(FKeyBar::kEdge + (n - 1) * 50, 0, 48, FKeyBar::kHeight));
  }
  EXPECT_EQ(qvtwin::FromQString(bar.Button(10)->text()), "F10-        ");
  bar.SetLabel(2, "F2-SPEIC");
  EXPECT_EQ(qvtwin::FromQString(bar.Button(2)->text()), "F2-SPEIC");
  EXPECT_EQ(bar.Button(11), nullptr);
  bar.Button(3)->click();
  EXPECT_EQ(pressed, (std::vector<int>{3}));
}

// LabelFont is the font a label is drawn with and may differ from the widget's own font. It
// follows the current width: at 500 the trimmed text must leave four pixels of the button free,
// while at 2000 the two fonts are equal again.
TEST(FKeyBar, LabelsFitTheirButtonsWhole) {
  qvtwin::testing::EnsureGuiApplication();
  FKeyBar bar;
  bar.resize(500, FKeyBar::kHeight);
  bar.show();
  bar.Button(6)->SetLabel("VERW.");
  bar.Button(9)->SetLabel("DRUCK");
  bar.Button(10)->SetLabel("SPOOL");
  for (const int n : {6, 9, 10}) {
    CFKeyButton& button = *bar.Button(n);
    const QString shown = button.text().trimmed();
    EXPECT_LE(QFontMetrics(button.LabelFont()).horizontalAdvance(shown), button.width() - 4)
        << qvtwin::FromQString(shown);
  }
  // A wide button keeps the font it has.
  bar.resize(2000, FKeyBar::kHeight);
  EXPECT_EQ(bar.Button(6)->LabelFont(), bar.Button(6)->font());
}

// What the key tables would do: take F-keys, record what they saw.
class FKeyFilter : public ClientKeyFilter {
 public:
  // Records the key before deciding, so keys it does not take also show up in seen. The range
  // taken is F1 to F10; the upper bound is exclusive.
  bool FilterKey(QVTClientWnd&, int virtualKey, bool alt) override {
    seen.push_back({virtualKey, alt});
    return virtualKey >= qvtwin::kVkF1 && virtualKey < qvtwin::kVkF1 + 10;
  }
  std::vector<std::pair<int, bool>> seen;
};

// Counts the refreshes and keeps the recalculate argument of the latest one, so a test can tell
// both whether and how a deferred refresh was carried out.
class RefreshCounter : public FieldControl {
 public:
  void Refresh(bool recalculate) override {
    ++refreshes;
    recalculated = recalculate;
  }
  void Detach() override {}
  int refreshes = 0;
  bool recalculated = false;
};

using ClientPartsTest = HostFixture;

TEST_F(ClientPartsTest, KeysReachTheFilterButShiftAndCtrlAndAltF10CountsAsF10) {
  AppWindow* window = Open(NewApp("Kunden", MaskOfPages(1)));
  FKeyFilter filter;
  window->KeyRouting().SetKeyFilter(&filter);
  EXPECT_FALSE(window->KeyRouting().PreTranslateKey(qvtwin::kVkShift, false));
  EXPECT_FALSE(window->KeyRouting().PreTranslateKey(qvtwin::kVkControl, false));
  // Passed in with alt set, F10 must reach the filter with alt false, whereas 'A' keeps its alt.
  // The result of PreTranslateKey is the filter's answer, hence false for 'A' although the filter
  // saw it.
  EXPECT_TRUE(window->KeyRouting().PreTranslateKey(qvtwin::kVkF1 + 9, true));
  EXPECT_FALSE(window->KeyRouting().PreTranslateKey('A', true));
  EXPECT_EQ(filter.seen, (std::vector<std::pair<int, bool>>{{qvtwin::kVkF1 + 9, false}, {'A', true}}));
  // This key takes the way of a real Qt key event through the client area, which has to turn
  // Qt::Key_F4 into the virtual key kVkF1 + 3.
  QTest::keyClick(window->ClientArea(), Qt::Key_F4);
  EXPECT_EQ(filter.seen.back().first, qvtwin::kVkF1 + 3);
  // The filter is a local of this test while the window lives on until TearDown, so it has to be
  // taken out before it goes out of scope.
  window->KeyRouting().SetKeyFilter(nullptr);
  ASSERT_NE(window->FKeys(), nullptr);
  EXPECT_EQ(window->FKeys()->height(), FKeyBar::kHeight);
}

TEST_F(ClientPartsTest, DeferredRefreshesWaitForTheNestingUnless4148FlushesThem) {
  AppWindow* window = Open(NewApp("Kunden", MaskOfPages(1)));
  RefreshCounter control;
  window->Refreshes().BeginNesting();
  window->Refreshes().Defer(&control);
  EXPECT_FALSE(window->Refreshes().Flush());
  EXPECT_EQ(control.refreshes, 0);
  // SendMessage returns only after the window has handled the message, so the count can be checked
  // at once. The message refreshes in spite of the nesting but does not end it: the next Flush is
  // still refused until EndNesting.
  qvtwin::SendMessage(window->Id(), kMsgFlushRefreshes, 0, 0);
  EXPECT_EQ(control.refreshes, 1);
  EXPECT_FALSE(control.recalculated);  // the window shows what the worker calculated
  window->Refreshes().Defer(&control);
  EXPECT_FALSE(window->Refreshes().Flush());  // still nested after 4148
  window->Refreshes().EndNesting();
  EXPECT_TRUE(window->Refreshes().Flush());
  EXPECT_EQ(control.refreshes, 2);
  window->Refreshes().Defer(&control);
  // Discard drops the waiting refresh, so Flush finds nothing to do and returns false even though
  // the nesting is over.
  window->Refreshes().Discard();
  EXPECT_FALSE(window->Refreshes().Flush());
}

TEST_F(ClientPartsTest, Message4158DestroysTheWindowOnTheGuiThread) {
  ScriptedWindowApp* app = NewApp("Kunden", MaskOfPages(1));
  QPointer<AppWindow> window = Open(app);
  app->SetWorker(nullptr);  // the destroyed window stops its worker, which frees itself
  // The window's id is read on the GUI thread when the lambda is created, so the other thread
  // never touches the window. Posting only queues the message, so join does not wait for the
  // destruction; that happens while WaitOnGuiThread runs, and the QPointer turns null.
  std::thread([id = window->Id()] { qvtwin::PostMessage(id, kMsgDestroy, 0, 0); }).join();
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return window.isNull(); }, 10s));
  EXPECT_EQ(shell.Windows().Count(), 0);
}

}  // namespace
}  // namespace framestest
