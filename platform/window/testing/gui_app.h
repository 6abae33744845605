// For test programs with windows: one QApplication for the whole program, created on
// the thread that runs the tests, on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise, with the fixed test font (DejaVu Sans) so that measured sizes are stable.
// Also the folder where tests leave screenshots for a person to look at.
#pragma once

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qvtwin::testing {

inline QApplication* EnsureGuiApplication() {
  static QApplication* app = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qvt_gui_test";
    static char* argv[] = {name, nullptr};
    auto* created = new QApplication(argc, argv);  // kept to the end of the process
    QApplication::setFont(QFont("DejaVu Sans", 9));
    return created;
  }();
  return app;
}

// Renders a widget to "<build>/screenshots/<name>.png" and returns the image.
inline QImage SaveScreenshot(QWidget& widget, const std::string& name) {
  QImage image = widget.grab().toImage();
  std::filesystem::create_directories("screenshots");
  image.save(QString::fromStdString("screenshots/" + name + ".png"));
  return image;
}

// True when the image has at least two different pixel values (something was drawn).
inline bool HasContent(const QImage& image) {
  if (image.isNull()) return false;
  QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != first) return true;
  return false;
}

}  // namespace qvtwin::testing
