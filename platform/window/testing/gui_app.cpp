// The test programs' application object, screenshots, and the leak checker's one
// exception: the system's font library keeps a cache for the life of the process.
#include "platform/window/testing/gui_app.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <filesystem>

#include "platform/window/gui_thread.h"
#include "platform/window/user_language.h"

namespace qvtwin::testing {

QApplication* EnsureGuiApplication() {
  static QApplication* app = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qvt_gui_test";
    static char* argv[] = {name, nullptr};
    auto* created = new QApplication(argc, argv);  // kept to the end of the process
    QApplication::setFont(QFont("DejaVu Sans", 9));
    InitGuiThread();
    InstallUserLanguage();
    return created;
  }();
  return app;
}

QImage SaveScreenshot(QWidget& widget, const std::string& name) {
  const QImage body = widget.grab().toImage();
  QImage framed = body;
  if (widget.isWindow() && !body.isNull()) {
    // The offscreen platform draws no window frame: a title bar of our own shows the
    // caption the window would carry.
    QFont title_font = widget.font();
    title_font.setBold(true);
    const int bar = QFontMetrics(title_font).height() + 8;
    framed = QImage(body.width(), body.height() + bar, QImage::Format_RGB32);
    framed.fill(QColor(0x2f, 0x4f, 0x7f));
    QPainter painter(&framed);
    painter.setPen(Qt::white);
    painter.setFont(title_font);
    painter.drawText(QRect(6, 0, body.width() - 12, bar), Qt::AlignVCenter | Qt::AlignLeft,
                     widget.windowTitle());
    painter.drawImage(0, bar, body);
  }
  std::filesystem::create_directories("screenshots");
  framed.save(QString::fromStdString("screenshots/" + name + ".png"));
  return body;
}

bool HasContent(const QImage& image) {
  if (image.isNull()) return false;
  QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != first) return true;
  return false;
}

}  // namespace qvtwin::testing
