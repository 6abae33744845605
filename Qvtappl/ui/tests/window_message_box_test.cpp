// Message boxes as windows: buttons and icon by style, answers by standard id.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "Qvtappl/ui/window_message_box.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "ui_test_support.h"

namespace {

TEST(WindowMessageBox, StylesChooseButtonsAndIconAndAnswersAreStandardIds) {
  uitest::TestFrame frame;
  WindowMessageBoxes boxes;
  struct Case {
    int style;
    int click;
    QMessageBox::Icon icon;
    int answer;
  };
  const Case cases[] = {
      {16, 1, QMessageBox::Critical, 1},
      {36, 6, QMessageBox::Question, 6},
      {52, 7, QMessageBox::Warning, 7},
      {68, 6, QMessageBox::Information, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    qvtwin::AnswerNextModal([&](QDialog& dialog) {
      auto& box = static_cast<QMessageBox&>(dialog);
      icon = box.icon();
      text = box.text();
      EXPECT_EQ(box.parentWidget(), frame.Widget());
      EXPECT_TRUE(qvtwin::ClickControl(&dialog, c.click));
    });
    EXPECT_EQ(QVTMessageBox("Wirklich l\xF6schen?", c.style), c.answer);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(text, QString::fromUtf8("Wirklich löschen?"));
  }
}

}  // namespace
