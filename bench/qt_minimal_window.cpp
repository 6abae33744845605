// The smallest Qt 6 window program: the yardstick qvt_start_bench measures qvt's start
// against. It shows one empty top-level window titled "Minimal" and runs until it is
// ended.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  window.resize(320, 200);
  window.show();
  return application.exec();
}
