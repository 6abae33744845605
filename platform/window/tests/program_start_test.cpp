// A program's start with windows: the number locale back to "C" after the QApplication
// set it from a German environment, Qt's own menus in German, and the program's icon.
#include "platform/window/program_start.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <clocale>
#include <string>

#include "platform/window/testing/gui_app.h"

namespace qvtwin {
namespace {

TEST(ProgramStart, NumbersGoBackToTheCLocaleAndQtSpeaksGerman) {
  testing::EnsureGuiApplication();
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  StartWindowProgram({"T", 0x336699});
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");

  const QIcon icon = QApplication::windowIcon();
  EXPECT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
  // The letter in white on the square: the T's stem down the middle, the square's colour
  // beside it.
  const QImage picture = icon.pixmap(32, 32).toImage();
  EXPECT_EQ(picture.pixelColor(16, 18), QColor(Qt::white));
  EXPECT_EQ(picture.pixelColor(11, 18), QColor(0x33, 0x66, 0x99));
  EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "the corners are rounded off";

  // The system menu of an application window.
  QMdiSubWindow window;
  QStringList texts;
  for (const QAction* action : window.systemMenu()->actions())
    if (!action->isSeparator()) texts << action->text().remove('&');
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Wiederherstellen"))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Schließen"))) << texts.join('|').toStdString();
  EXPECT_FALSE(texts.contains("Close")) << texts.join('|').toStdString();
  std::setlocale(LC_NUMERIC, old.c_str());
}

}  // namespace
}  // namespace qvtwin
