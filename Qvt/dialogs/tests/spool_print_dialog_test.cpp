// The spool printing's progress window: the main window is disabled while it is shown, the
// bar moves only between 1 and 99, and "Abbruch" (when offered) sets the caller's flag.
#include "Qvt/dialogs/spool_print_dialog.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>

#include "Qvtappl/ui/tests/ui_test_support.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"

namespace {

// Finds the bar by its control id in the dialog's window, so the dialog must have been started and
// its window must still exist.
int Bar(const CSpoolPrintDlg& dialog) {
  return qvtwin::FindControlAs<QProgressBar>(dialog.Window(), CSpoolPrintDlg::kProgressBar)->value();
}

TEST(SpoolPrintDialogTest, BarStaysBetweenOneAnd99AndAbbruchSetsTheFlag) {
  uitest::TestFrame frame;
  frame.Widget()->show();
  int cancel = 0;
  CSpoolPrintDlg dialog;
  // Start takes the address of cancel and the flag is written through it later, so the variable
  // has to outlive the dialog's window.
  dialog.Start("C:\\QVT\\SPOOL\\S0000012.SPL", "\\\\SRV\\HP5", "Rechnung 4711", &cancel, true);
  qvtwin::Dialog* window = qvtwin::FindDialog(CSpoolPrintDlg::kTemplate);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Druck");
  EXPECT_EQ(window->ItemText(CSpoolPrintDlg::kFileText), "C:\\QVT\\SPOOL\\S0000012.SPL");
  EXPECT_EQ(window->ItemText(CSpoolPrintDlg::kPrinterText), "\\\\SRV\\HP5");
  EXPECT_FALSE(frame.Widget()->isEnabled());

  struct Step {
    std::int64_t sent;
    int bar;
  };
  dialog.SetTotal(1000);
  // The bar shows whole percents, cut off: 5 of 1000 is 0.5 % and leaves the bar at its initial 0,
  // 10 gives 1, 999 gives 99. 1000 would be 100 and 0 would be 0; both lie outside 1 to 99, so the
  // bar stays where it was.
  const Step steps[] = {{5, 0}, {10, 1}, {500, 50}, {999, 99}, {1000, 99}, {0, 99}};
  for (const Step& step : steps) {
    dialog.SetPosition(step.sent);
    EXPECT_EQ(Bar(dialog), step.bar) << step.sent;
  }
  dialog.SetTotal(0);
  dialog.SetPosition(10);  // no total: nothing to show, nothing divided by zero
  EXPECT_EQ(Bar(dialog), 99);
  // 2^39 of 2^40 is exactly half. The bar falls from 99 to 50 here, so the 99 kept for position 0
  // above came from the range and not from a ban on moving back.
  dialog.SetTotal(std::int64_t{1} << 40);
  dialog.SetPosition(std::int64_t{1} << 39);
  EXPECT_EQ(Bar(dialog), 50) << "sizes beyond 32 bits";
  qvtwin::testing::SaveScreenshot(*window, "spool_print");

  // The click hides the window and enables the main window again but does not delete the dialog,
  // so window may still be read until Close; only after Close does FindDialog find nothing.
  QTest::mouseClick(qvtwin::FindControlAs<QPushButton>(window, qvtwin::kIdCancel), Qt::LeftButton);
  EXPECT_EQ(cancel, 1);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(frame.Widget()->isEnabled());
  dialog.Close();
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(qvtwin::FindDialog(CSpoolPrintDlg::kTemplate), nullptr);
}

TEST(SpoolPrintDialogTest, WithoutCancellingTheWindowStaysUntilClosed) {
  uitest::TestFrame frame;
  frame.Widget()->show();
  int cancel = 0;
  {
    // The inner block ends the dialog's life without a call of Close, so the checks after it see
    // what the destructor did.
    CSpoolPrintDlg dialog;
    dialog.Start("SPOOL.SPL", "Laser", "", &cancel, false);
    QWidget* window = dialog.Window();
    EXPECT_FALSE(qvtwin::FindControl(window, qvtwin::kIdCancel)->isEnabled());
    // Escape and the window's own close are the ways round the disabled button; both must leave
    // the window open, the flag at 0 and the main window disabled.
    QTest::keyClick(window, Qt::Key_Escape);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(cancel, 0);
    EXPECT_FALSE(frame.Widget()->isEnabled());
  }
  EXPECT_TRUE(frame.Widget()->isEnabled()) << "the destructor closes";
  EXPECT_EQ(qvtwin::FindDialog(CSpoolPrintDlg::kTemplate), nullptr);
}

}  // namespace
