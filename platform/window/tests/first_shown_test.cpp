// Start work deferred until a window is on the screen: it runs after the window's first
// paint, once; for a window that is never shown at the latest time; never for a window
// destroyed before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/window/first_shown.h"
#include "platform/window/testing/gui_app.h"

namespace qvtwin {
namespace {

// A window that notes whether it had painted when the work ran.
class PaintedWindow : public QWidget {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::white);
    painted = true;
  }
};

class FirstShownTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureGuiApplication(); }
};

TEST_F(FirstShownTest, WorkRunsOnceAfterTheFirstPaint) {
  PaintedWindow window;
  int runs = 0;
  bool paintedBefore = false;
  AfterFirstShown(
      window,
      [&] {
        ++runs;
        paintedBefore = window.painted;
      },
      60000);
  QApplication::processEvents();
  EXPECT_EQ(runs, 0);  // not shown yet
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 10000));
  EXPECT_TRUE(paintedBefore);
  window.update();
  QTest::qWait(50);
  EXPECT_EQ(runs, 1);

  // Work for a window already on the screen runs from the event loop.
  bool ranForShown = false;
  AfterFirstShown(window, [&] { ranForShown = true; }, 60000);
  EXPECT_FALSE(ranForShown);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ranForShown; }, 10000));
}

TEST_F(FirstShownTest, AWindowNeverShownRunsItAtTheLatestTimeAndADestroyedOneNever) {
  PaintedWindow hidden;
  bool ran = false;
  AfterFirstShown(hidden, [&] { ran = true; }, 20);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 10000));
  EXPECT_FALSE(hidden.painted);

  bool ranForGone = false;
  auto gone = std::make_unique<PaintedWindow>();
  AfterFirstShown(*gone, [&] { ranForGone = true; }, 20);
  gone->show();
  gone.reset();
  QTest::qWait(100);
  EXPECT_FALSE(ranForGone);
}

}  // namespace
}  // namespace qvtwin
