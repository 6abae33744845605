// The grid window run modally over its owner: the owner's state, Tab among the controls
// above the grid, resizing, closing. Each test acts from inside the modal loop.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Qvtappl/ui/grid/fgrid_dlg.h"
#include "platform/window/testing/gui_app.h"

namespace {

// Runs fn inside the next modal loop, then closes the window as the user does.
int RunWith(FGridDlg& window, std::function<void()> fn) {
  QTimer::singleShot(0, &window, [&window, fn] {
    fn();
    window.close();
  });
  return window.DoModal();
}

// A grid window with edit fields above the grid, in Tab order.
class FieldsGridDlg : public FGridDlg {
 public:
  FieldsGridDlg(QWidget* owner, int fields) : FGridDlg(owner, 0x1) {
    for (int i = 0; i < fields; ++i) {
      auto* field = new QLineEdit(this);
      field->setGeometry(5 + 60 * i, 0, 55, 18);
      Controls().push_back(field);
    }
  }
  void End() override { ++ended; }
  int ended = 0;
};

TEST(GridDialog, OwnerIsDisabledWhileItRunsAndKeepsItsStateAfter) {
  qvtwin::testing::EnsureGuiApplication();
  for (const bool enabled_before : {true, false}) {
    SCOPED_TRACE(enabled_before);
    QWidget owner;
    owner.setGeometry(50, 50, 300, 200);
    owner.setEnabled(enabled_before);
    owner.show();
    FieldsGridDlg window(&owner, 0);
    bool enabled_during = true;
    EXPECT_EQ(RunWith(window, [&] { enabled_during = owner.isEnabled(); }), 2);
    EXPECT_FALSE(enabled_during);
    EXPECT_EQ(owner.isEnabled(), enabled_before);
    EXPECT_EQ(window.ended, 1);
    EXPECT_FALSE(window.isVisible());
  }
}

TEST(GridDialog, TabMovesAmongTheControlsAndWraps) {
  qvtwin::testing::EnsureGuiApplication();
  QWidget owner;
  owner.setGeometry(50, 50, 400, 200);
  owner.show();
  {
    FieldsGridDlg window(&owner, 1);
    QWidget* only = window.Controls()[0];
    EXPECT_EQ(RunWith(window, [&] {
                window.SetCurrentControl(only);
                QTest::keyClick(only, Qt::Key_Tab);
                EXPECT_EQ(window.CurrentControl(), only);
                EXPECT_EQ(window.focusWidget(), only);
              }),
              2);
  }
  FieldsGridDlg window(&owner, 3);
  const auto& fields = window.Controls();
  EXPECT_EQ(RunWith(window, [&] {
              window.SetCurrentControl(fields[0]);
              QTest::keyClick(fields[0], Qt::Key_Tab, Qt::ShiftModifier);
              EXPECT_EQ(window.CurrentControl(), fields[2]);
              EXPECT_EQ(window.focusWidget(), fields[2]);
              QTest::keyClick(fields[2], Qt::Key_Tab);
              EXPECT_EQ(window.CurrentControl(), fields[0]);
              // Tab in the grid reaches the window too.
              QTest::keyClick(&window.Grid(), Qt::Key_Tab);
              EXPECT_EQ(window.CurrentControl(), fields[1]);
              // Keys typed into a field stay there.
              QTest::keyClicks(fields[1], "ab");
              EXPECT_EQ(static_cast<QLineEdit*>(fields[1])->text(), QString("ab"));
            }),
            2);
}

TEST(GridDialog, InTheDocumentAreaOverItsOwnerAndResizedWithItsGrid) {
  qvtwin::testing::EnsureGuiApplication();
  QMdiArea area;
  area.resize(700, 500);
  auto* owner_content = new QWidget;
  QMdiSubWindow* owner = area.addSubWindow(owner_content);
  owner->setGeometry(30, 40, 400, 300);
  area.show();
  FieldsGridDlg window(owner, 1);
  QRect grid_before, grid_after;
  QMdiSubWindow* frame = nullptr;
  EXPECT_EQ(RunWith(window, [&] {
              frame = qobject_cast<QMdiSubWindow*>(window.parentWidget());
              ASSERT_NE(frame, nullptr);
              EXPECT_EQ(frame->mdiArea(), &area);
              EXPECT_FALSE(owner->isEnabled());
              // Where the owner's client area starts, the window's frame starts.
              EXPECT_EQ(frame->geometry().left(), owner->geometry().left());
              EXPECT_EQ(frame->geometry().bottom(), owner->geometry().bottom() -
                                                        (owner->height() - owner_content->height()));
              grid_before = window.Grid().geometry();
              EXPECT_EQ(grid_before.top(), 20);  // room for the fields
              frame->resize(frame->width() + 50, frame->height());
              grid_after = window.Grid().geometry();
            }),
            2);
  EXPECT_EQ(grid_after.width(), grid_before.width() + 50);
  EXPECT_EQ(grid_after.height(), grid_before.height());
  EXPECT_EQ(grid_after.topLeft(), grid_before.topLeft());
  EXPECT_TRUE(owner->isEnabled());
  EXPECT_EQ(area.subWindowList().size(), 1);  // the grid's window is gone again
  // And it runs again.
  EXPECT_EQ(RunWith(window, [] {}), 2);
  EXPECT_EQ(window.ended, 2);
}

}  // namespace
