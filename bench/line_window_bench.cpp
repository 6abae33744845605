// Scrolling through a document of 2,000 lines in the line-item window, in one run under
// Qt's offscreen platform:
//   window   one step down (the editor publishes the twelve visible rows) and the
//            window's paint of them into an image
//   buffer   reading the same twelve lines from the line buffer alone
// Both walk all 2,000 lines; the cost per step of each and their ratio are printed.
// Usage: line_window_bench [lines] [rounds]   (defaults: 2000 lines, 5 rounds)
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/windows/app/pos_wnd.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchHost : public PosLineHost {
 public:
  int RunHook(int) override { return -1; }
  void Beep() override {}
  void Message(int, const std::string&) override {}
  std::optional<PosLine> LookUpArticle(const std::string&, int) override { return std::nullopt; }
  bool IsFreeKey(const std::string&) const override { return false; }
};

double MicrosPerStep(Clock::duration spent, long steps) {
  return std::chrono::duration<double, std::micro>(spent).count() / static_cast<double>(steps);
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (lines < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: line_window_bench [lines] [rounds]\n");
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  VectorLineBuffer buffer(lines);
  for (int n = 1; n <= lines; ++n) {
    PosLine line;
    line.fields = {std::to_string(10000 + n), "Artikel Nummer " + std::to_string(n), std::to_string(n % 97)};
    buffer.Write(n, line);
  }
  BenchHost host;
  PosLineEditor editor(buffer, host, PosLineParameters{});
  QMdiArea area;
  auto* mask = area.addSubWindow(new QWidget);
  mask->resize(400, 300);
  area.resize(1100, 400);
  area.show();
  QVTPosWnd* window = QVTPosWnd::CreatePosWindow(area, *mask, editor.SharedView());
  QWidget* rows = window->Rows();
  QImage image(rows->size(), QImage::Format_RGB32);

  long steps = 0;
  Clock::duration windowTime{};
  for (int r = 0; r < rounds; ++r) {
    editor.GoToLine(1);
    const auto start = Clock::now();
    for (int n = 1; n < lines; ++n, ++steps) {
      editor.OnLineCommand(poslines::kDown);
      window->Refresh();
      QPainter painter(&image);
      rows->render(&painter);
    }
    windowTime += Clock::now() - start;
  }

  long bufferSteps = 0;
  std::size_t bytes = 0;
  Clock::duration bufferTime{};
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int first = 1; first < lines; ++first, ++bufferSteps)
      for (int n = first; n < first + poslines::kRowCount && n <= lines; ++n) bytes += buffer.Read(n).Text().size();
    bufferTime += Clock::now() - start;
  }

  const double windowStep = MicrosPerStep(windowTime, steps);
  const double bufferStep = MicrosPerStep(bufferTime, bufferSteps);
  std::printf("lines %d, rounds %d, steps %ld (checksum %zu)\n", lines, rounds, steps, bytes);
  std::printf("window  (publish + paint 12 rows)  %10.2f us/step\n", windowStep);
  std::printf("buffer  (read 12 lines)            %10.2f us/step\n", bufferStep);
  std::printf("ratio window / buffer              %10.1f\n", windowStep / bufferStep);
  delete window;
  return 0;
}
