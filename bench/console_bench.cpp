// The script console beside Qt's QPlainTextEdit over the same 1 MB of script output, in
// one run under Qt's offscreen platform:
//   console   DURVOView::WriteText of every line (lines of 10 to 150 characters, so long
//             ones wrap; the screen scrolls all the time), painting the console into an
//             image after every 64 lines
//   textedit  QPlainTextEdit::appendPlainText of the same lines, rendered the same way
// Both are 640 by 400 pixels. Times and the ratio console / textedit are printed.
// Usage: console_bench [megabytes]   (default 1)
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "script_console/durvo_view.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kLinesPerPaint = 64;

// Lines as a script prints them: a number, words, varying lengths.
std::vector<std::string> MakeLines(std::size_t bytes) {
  std::vector<std::string> lines;
  std::size_t total = 0;
  for (int i = 0; total < bytes; ++i) {
    std::string line = std::to_string(100000 + i) + " Kunde";
    const std::size_t length = 10 + static_cast<std::size_t>((i * 37) % 141);
    while (line.size() < length) line += " Posten " + std::to_string(i % 97);
    line.resize(length);
    total += line.size() + 2;
    lines.push_back(std::move(line));
  }
  return lines;
}

class ConsoleWidget : public QWidget {
 public:
  ConsoleWidget() {
    resize(kWidth, kHeight);
    view.SetWindow(this, 0);
    view.CalcTextMetrics();
  }
  DURVOView view;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    view.Paint(painter, event->rect());
  }
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
  if (argc > 1 && (std::string(argv[1]) == "--help" || megabytes <= 0)) {
    std::printf("usage: console_bench [megabytes]\n");
    return argc > 1 && std::string(argv[1]) == "--help" ? 0 : 2;
  }
  const std::vector<std::string> lines = MakeLines(static_cast<std::size_t>(megabytes * 1024 * 1024));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);

  ConsoleWidget console;
  auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    console.view.WriteText(lines[i] + "\r\n");
    if (i % kLinesPerPaint == kLinesPerPaint - 1) console.render(&image);
  }
  console.render(&image);
  const double console_seconds = Seconds(start);

  QPlainTextEdit edit;
  edit.resize(kWidth, kHeight);
  edit.setFont(console.view.Font());
  start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    edit.appendPlainText(QString::fromLatin1(lines[i].data(), static_cast<qsizetype>(lines[i].size())));
    if (i % kLinesPerPaint == kLinesPerPaint - 1) edit.render(&image);
  }
  edit.render(&image);
  const double edit_seconds = Seconds(start);

  std::printf("lines %zu, %.1f MB, paint every %d lines\n", lines.size(), megabytes, kLinesPerPaint);
  std::printf("console   %8.3f s\n", console_seconds);
  std::printf("textedit  %8.3f s\n", edit_seconds);
  std::printf("ratio console/textedit %.3f\n", console_seconds / edit_seconds);
  return 0;
}
