// The smallest Qt 6 window program: the yardstick qvt_start_bench measures qvt's start
// against. It shows one top-level window titled "Minimal" holding one label, and runs until
// it is ended. The label is there because the logon it is compared with has labels: a
// window that lays out text needs the font database before it can be mapped (its size
// comes from the text), and a window without any text would leave that cost out.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Benutzerkennung :")));
  window.resize(320, 200);
  window.show();
  return application.exec();
}
