// The copy window as the copier shows it: dialog 102 with its caption, its icon, the two
// framed fields that show each pair, and the about box from its window menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "update_copier/copier_about.h"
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

TEST(CopyWindow, CarriesItsIconAndOpensTheAboutBoxFromItsMenu) {
  qvtwin::testing::EnsureGuiApplication();
  CopyWindow window;
  window.ShowModeless();
  EXPECT_FALSE(window.windowIcon().isNull());
  const QList<QAction*> items = window.actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_TRUE(items[0]->isSeparator());
  EXPECT_EQ(qvtwin::CommandId(items[1]), kAboutCommand);
  EXPECT_EQ(items[1]->text(), QString::fromUtf8("Inf&o über QVTCP..."));
  bool shown = false;
  qvtwin::AnswerNextModal([&](QDialog& box) {
    shown = true;
    EXPECT_EQ(static_cast<qvtwin::Dialog&>(box).TemplateId(), kAboutTemplate);
    auto* icon = qvtwin::FindControlAs<QLabel>(&box, kIconResource);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    bool named = false;
    for (const QLabel* label : box.findChildren<QLabel*>()) named = named || label->text() == "QVTCP Version 1.0";
    EXPECT_TRUE(named);
    qvtwin::testing::SaveScreenshot(box, "qvtcp_about_box");
    qvtwin::ClickControl(&box, qvtwin::kIdOk);
  });
  items[1]->trigger();
  EXPECT_TRUE(shown);
  window.Close();
}

}  // namespace
}  // namespace qvtcp
