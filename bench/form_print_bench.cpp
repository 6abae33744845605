// 10,000 records through a form (QVTForm) of three groups (page head, position, page foot) into a
// PDF file, beside writing the same texts at the same places with QPdfWriter directly.
// Prints pages per second of both and the ratio (aim: the form at most 3 times the
// direct time).
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Qvt/print/form_layout.h"
#include "Qvt/print/form_page_device.h"
#include "Qvt/print/qvt_form.h"

namespace {

using namespace qvtprint;
constexpr int kRecords = 10000;
constexpr int kFontHeight = 120;

struct Placed {
  int page, x, y;
  QString text;
};

// Answers the layout's questions with fixed values and draws one numbered text per call. The
// groups in main share one log, so it holds the texts of all of them in drawing order.
class BenchGroup : public LayoutGroup {
 public:
  BenchGroup(int id, std::uint32_t groupFlags, int order, int height, int kind, const char* text,
             std::vector<Placed>* log)
      : id_(id), flags_(groupFlags), order_(order), height_(height), kind_(kind), text_(text), log_(log) {}
  int Id() const override { return id_; }
  std::uint32_t Flags() const override { return flags_; }
  int Order() const override { return order_; }
  std::string Symbol() const override { return "G"; }
  std::string GroupName() const override { return "Gruppe"; }
  int Width() const override { return 6000; }
  int Height() const override { return height_; }
  int Kind() const override { return kind_; }
  void Draw(FormPageDevice& device, int x, int y) override {
    // The count goes up before use, so the first text ends in 1. text_ must hold no marker such as
    // %1, as the second arg would fill it.
    const QString text = QStringLiteral("%1 %2").arg(text_).arg(++count_);
    device.DrawText(x, y, kFontHeight, text);
    // The recording happens inside the timed form run and counts towards its time.
    if (log_) log_->push_back({device.PageCount(), x, y, text});
  }

 private:
  int id_;
  std::uint32_t flags_;
  int order_, height_, kind_;
  QString text_;
  // Not owned; null turns the recording off.
  std::vector<Placed>* log_;
  int count_ = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--help") {
    std::puts("form_print_bench: 10,000 records through a form into PDF beside QPdfWriter directly");
    return 0;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const auto dir = std::filesystem::temp_directory_path();
  const std::string formPdf = (dir / "form_print_bench_form.pdf").string();
  const std::string directPdf = (dir / "form_print_bench_direct.pdf").string();

  // Declared outside the form's block because the direct pass replays it; the form therefore has
  // to run first.
  std::vector<Placed> placed;
  const auto formStart = std::chrono::steady_clock::now();
  int pages = 0;
  {
    // The document holds pointers to these groups, so they are declared before form and destroyed
    // after it.
    BenchGroup head(2, flags::StartPage, 1, 400, 0, "Kopf", &placed);
    BenchGroup position(8, flags::AutoReset, 2, 200, kKindData, "Position", &placed);
    BenchGroup foot(11, flags::EndPage | flags::EndPrint, 3, 300, 0, "Fuss", &placed);
    FormDocument document;
    document.groups = {&head, &position, &foot};
    document.severalGroups = true;
    FormServices services;
    services.userFolder = dir.string();
    // Gives margins of 500 units on each side, whatever name is passed in.
    services.readParameters = [](const std::string&, FormParameters* p) {
      p->margins = {500, 500, 500, 500};
      return true;
    };
    QVTForm form("BENCH.FR", "Bench", "P", std::move(document), formPdf, 0, std::move(services));
    for (int i = 0; i < kRecords; ++i) form.OnOutput(kOutputData);
    form.Finish();
    // Read inside the block because form is destroyed at its end.
    pages = form.PageNumber() - 1;
  }
  // Taken after the block, so the destructor of form is timed too.
  const double formTime = Seconds(formStart);

  const auto directStart = std::chrono::steady_clock::now();
  {
    QPdfWriter writer(QString::fromStdString(directPdf));
    writer.setResolution(1200);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after writer and so destroyed before it; a painter must end before its device goes
    // away.
    QPainter painter(&writer);
    // At 1200 dots per inch, a scale of 1.2 makes one unit 1/1000 inch, and the font height of 120
    // becomes 144 dots.
    painter.scale(1.2, 1.2);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(kFontHeight);
    int page = 0;
    for (const Placed& p : placed) {
      // Relies on the log keeping the texts of a page together, since each change of number starts
      // a new page.
      if (p.page != page) {
        writer.newPage();
        page = p.page;
      }
      painter.setFont(font);
      // The sign of y is turned because Qt counts downwards: a logged y of -500 is drawn at 500
      // units, which is 600 dots. The very wide rectangle and TextDontClip keep texts from being
      // cut off.
      painter.drawText(QRectF(p.x, -p.y, 1e6, kFontHeight * 1.5), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                       p.text);
    }
  }
  const double directTime = Seconds(directStart);

  std::printf("pages: %d, records: %d\n", pages, kRecords);
  std::printf("form:   %.3f s, %.1f pages/s\n", formTime, pages / formTime);
  std::printf("direct: %.3f s, %.1f pages/s\n", directTime, pages / directTime);
  // Both rates use the same page count, so this ratio of times is also direct pages/s over form
  // pages/s; above 1 the form is slower.
  std::printf("ratio form/direct: %.2f\n", formTime / directTime);
  std::filesystem::remove(formPdf);
  std::filesystem::remove(directPdf);
  return 0;
}
