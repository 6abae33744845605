// Message boxes as windows: buttons and icon by style, answers by standard id.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <string>

#include "Qvtappl/ui/window_message_box.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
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
    QStringList labels;  // sorted
  };
  // Style 36 is 0x24: the low four bits, 4, give Yes and No, and 0x20 gives the question icon.
  // Style 18 is 0x12: 2 gives Abort, Retry and Ignore, and 0x10 the critical icon.
  const Case cases[] = {
      {16, 1, QMessageBox::Critical, 1, {"OK"}},
      {36, 6, QMessageBox::Question, 6, {"Ja", "Nein"}},
      {52, 7, QMessageBox::Warning, 7, {"Ja", "Nein"}},
      {68, 6, QMessageBox::Information, 6, {"Ja", "Nein"}},
      {33, 2, QMessageBox::Question, 2, {"Abbrechen", "OK"}},
      {35, 2, QMessageBox::Question, 2, {"Abbrechen", "Ja", "Nein"}},
      {18, 5, QMessageBox::Critical, 5, {"Abbrechen", "Ignorieren", "Wiederholen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // No case expects NoIcon, so a box that never appears fails the icon check below.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    // Must be set before QVTMessageBox, which returns only once the box is answered. Icon and text
    // are copied out because the box is gone by then.
    qvtwin::AnswerNextModal([&](QDialog& dialog) {
      auto& box = static_cast<QMessageBox&>(dialog);
      icon = box.icon();
      text = box.text();
      EXPECT_EQ(box.windowTitle(), "");  // the system's boxes have no title of their own
      QStringList labels;
      for (QAbstractButton* button : box.buttons()) labels << button->text();
      // Sorted, so the check does not depend on the order in which Qt returns the buttons.
      labels.sort();
      EXPECT_EQ(labels, c.labels);
      qvtwin::testing::SaveScreenshot(dialog, "box-style-" + std::to_string(c.style));
      EXPECT_EQ(box.parentWidget(), frame.Widget());
      EXPECT_TRUE(qvtwin::ClickControl(&dialog, c.click));
    });
    // The text goes in as 1252 bytes, where F6 is ö, and must reach the box as Unicode.
    EXPECT_EQ(QVTMessageBox("Wirklich l\xF6schen?", c.style), c.answer);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(text, QString::fromUtf8("Wirklich löschen?"));
  }
}

}  // namespace
