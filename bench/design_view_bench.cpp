// The design canvas widget with a form page of 2,000 text items: whole repaints, and a
// drag of a 200-item selection across the page (every mouse move repaints), beside the
// same rectangles and texts drawn with QPainter directly (the drag moving 200 of them),
// in one run into an image under Qt's offscreen platform. Frame times and the ratio
// canvas / QPainter are printed.
// Usage: design_view_bench [frames]   (default 50)
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/morv_app.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_font.h"

namespace {

using Clock = std::chrono::steady_clock;
// 2000 items in 20 columns make 100 full rows; a count that 20 does not divide would add a last
// row that the rows value in main leaves out.
constexpr int kItems = 2000;
// Also indexes the group's item list without a bounds check, so it must not exceed kItems.
constexpr int kSelected = 200;
constexpr int kColumns = 20;
constexpr std::int32_t kStepX = 400;  // logical units (1/1000 inch)
constexpr std::int32_t kStepY = 100;

// Answers no to a question without waiting, so no prompt can stall a run, and sends error texts to
// stderr, away from the table on stdout.
class QuietUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString& /*text*/) override { return false; }
  void ShowError(const CString& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowErrorList(const std::string& /*errorFile*/) override {}
  void SetWindowTitle(const CString& /*title*/) override {}
};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// sendEvent calls the handler before it returns, so the widget has dealt with the event when the
// next line runs. button is the one that changed, buttons those still held: a drag step passes
// NoButton with LeftButton held.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

struct PlainItem {
  QRect rect;
  QString text;
};

// The same page with QPainter: a frame and a text per item, the first `moved` shifted.
void DrawPlain(QImage& image, const std::vector<PlainItem>& items, int moved, QPoint offset) {
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  for (std::size_t i = 0; i < items.size(); ++i) {
    // With moved = 200, items 0 to 199 shift and the rest stay; with 0 none do.
    const QRect r = static_cast<int>(i) < moved ? items[i].rect.translated(offset) : items[i].rect;
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, items[i].text);
  }
  if (moved > 0) painter.drawRect(items[0].rect.translated(offset));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--help") {
    std::printf("Usage: design_view_bench [frames]\n");
    return 0;
  }
  // atoi gives 0 for text that is no number and max raises it to 1, so the divisions by frames
  // below cannot divide by zero.
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  // Qt picks its platform plugin while the application object is built, so the variable has to be
  // set first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QuietUi ui;
  CMorvApp app(ui);
  CMorvDoc doc(app, MorvDocKind::kForm);
  doc.OnNewDocument();
  doc.SetShortName("bm");
  morvui::CMorvView view(doc);
  view.resize(1000, 1200);
  DesignCanvas& canvas = view.Canvas();
  CPrintGroup& group = canvas.NewGroup(PrintGroupID(5));
  doc.SetGridShown(true);
  doc.GetGrid().hStep = 100;
  doc.GetGrid().vStep = kStepY;
  doc.SetLayoutValue(1, 100);
  doc.SetLayoutValue(3, kStepY);
  const int rows = kItems / kColumns;
  // With 100 rows the cursor goes to y = -10100, beyond the last row at -9900. The grid is on for
  // this move only.
  canvas.MoveCursorTo(0, -(rows + 1) * kStepY, &group);
  doc.SetGridShown(false);
  std::vector<PlainItem> plain;
  {
    SymbolBatch batch(doc);
    for (int i = 0; i < kItems; ++i) {
      // Item 45 goes to column 5 of row 2: x = 2000, y = -200.
      canvas.MoveCursorTo((i % kColumns) * kStepX, -(i / kColumns) * kStepY, &group);
      CPrintText* text = canvas.CommitText("Feld " + std::to_string(i));
      // The rectangle is stored in device coordinates now, so a later change of the view's mapping
      // would leave the plain texts at other places than the canvas items.
      plain.push_back({view.ToDevice(text->Frame().GetBounds()), QStringLiteral("Feld %1").arg(i)});
    }
  }
  // The selection: the first 200 items.
  canvas.UnselectAll();
  for (int i = 0; i < kSelected; ++i) {
    CPrintItem* item = group.GetItemList()[static_cast<std::size_t>(i)].get();
    item->Frame().SetHit(1, {0, 0});
    canvas.Selection().push_back(item);
  }
  view.show();
  QImage image(view.viewport()->size(), QImage::Format_RGB32);

  auto start = Clock::now();
  for (int f = 0; f < frames; ++f) view.viewport()->render(&image);
  const double canvasRepaint = MillisecondsSince(start) / frames;
  start = Clock::now();
  for (int f = 0; f < frames; ++f) DrawPlain(image, plain, 0, {});
  const double plainRepaint = MillisecondsSince(start) / frames;

  QWidget* area = view.viewport();
  // Item 0 is in the selection, so the press lands on a selected item. The first move and the
  // press come before the clock starts and are not timed.
  const QPoint from = plain[0].rect.center();
  SendMouse(area, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  SendMouse(area, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  start = Clock::now();
  for (int f = 0; f < frames; ++f) {
    // The offset runs from 0 to 19 pixels and starts over at f = 20; DrawPlain gets the same
    // series below.
    SendMouse(area, QEvent::MouseMove, from + QPoint(f % 20, f % 20), Qt::NoButton, Qt::LeftButton);
    area->render(&image);
  }
  const double canvasDrag = MillisecondsSince(start) / frames;
  SendMouse(area, QEvent::MouseButtonRelease, from + QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
  start = Clock::now();
  for (int f = 0; f < frames; ++f) DrawPlain(image, plain, kSelected, QPoint(f % 20, f % 20));
  const double plainDrag = MillisecondsSince(start) / frames;

  std::printf("%-28s %10s %10s %8s\n", "frame (ms)", "canvas", "QPainter", "ratio");
  // The counts in the labels are plain text and do not follow kItems or kSelected.
  std::printf("%-28s %10.2f %10.2f %8.2f\n", "repaint 2000 items", canvasRepaint, plainRepaint,
              canvasRepaint / plainRepaint);
  std::printf("%-28s %10.2f %10.2f %8.2f\n", "drag 200 of 2000 items", canvasDrag, plainDrag,
              canvasDrag / plainDrag);
  // Writes the table out before the view, document and application are destroyed.
  std::fflush(stdout);
  return 0;
}
