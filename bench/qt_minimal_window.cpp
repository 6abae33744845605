// The smallest Qt 6 window program: the yardstick qvt_start_bench measures qvt's start
// against. It shows one top-level window titled "Minimal" and runs until it is ended.
// With the argument "label" the window holds one label and is titled "Minimal label": a
// window that lays out text needs the font database before it can be mapped (its size
// comes from the text), which the logon pays and the empty window does not.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
  const bool label = argc > 1 && std::strcmp(argv[1], "label") == 0;
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(label ? QStringLiteral("Minimal label") : QStringLiteral("Minimal"));
  if (label) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Benutzerkennung :")));
  }
  window.resize(320, 200);
  window.show();
  return application.exec();
}
