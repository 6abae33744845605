// The copy window as the copier shows it: dialog 102 with its caption and the two framed
// fields that show each pair.
#include <gtest/gtest.h>

#include <QLabel>

#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "update_copier/copy_window.h"

namespace qvtcp {
namespace {

TEST(CopyWindow, ShowsEachPairInItsFields) {
  qvtwin::testing::EnsureGuiApplication();
  CopyWindow window;
  window.ShowModeless();
  EXPECT_EQ(window.windowTitle(), "QVTCP");
  EXPECT_EQ(window.TemplateId(), kCopyWindowTemplate);
  window.ShowPair("UpdData\\QVT.EXE", "BIN\\QVT.X");
  EXPECT_EQ(window.ItemText(kSourceField), "UpdData\\QVT.EXE");
  EXPECT_EQ(window.ItemText(kTargetField), "BIN\\QVT.X");
  auto* target = qvtwin::FindControlAs<QLabel>(&window, kTargetField);
  ASSERT_NE(target, nullptr);
  EXPECT_NE(target->frameStyle(), 0);
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(window, "qvtcp_copy_window")));
  window.Close();
}

}  // namespace
}  // namespace qvtcp
