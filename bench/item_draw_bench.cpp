// A form page of 2,000 items (texts and numeric data items, in two fonts) drawn through
// the items' own drawing and the painter context, beside the same texts drawn at the
// same pixels with QPainter directly, in one run into an image under Qt's offscreen
// platform. Per-page times and the ratio items / QPainter are printed.
// Usage: item_draw_bench [pages]   (default 50)
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/painter_dc.h"
#include "platform/window/text.h"

namespace {

constexpr int kItems = 2000;
constexpr int kColumns = 8;
constexpr int kPageWidth = 850;    // pixels at 100 dots per inch
constexpr int kPageHeight = 1100;

void SetFont(CPrintFont& item, std::int32_t twips) {
  item.GetCharFormat().dwMask = CFM_SIZE | CFM_FACE;
  item.GetCharFormat().yHeight = twips;
  item.GetCharFormat().SetFaceName("DejaVu Sans");
}

// Items in a grid of 8 columns and 250 rows 40 thousandths apart (their texts overlap, as
// the point is the drawing, not the look): odd ones are amounts, in 14 points, the texts
// in 12.
std::vector<std::unique_ptr<CPrintFont>> MakePage() {
  std::vector<std::unique_ptr<CPrintFont>> items;
  for (int i = 0; i < kItems; ++i) {
    const int column = i % kColumns, row = i / kColumns;
    const CRect bounds{100 + column * 1000, -(100 + row * 40) - 40, 100 + column * 1000 + 950,
                       -(100 + row * 40)};
    if (i % 2 == 0) {
      auto text = std::make_unique<CPrintText>();
      SetFont(*text, 240);
      text->SetText("Artikel " + std::to_string(i));
      text->Frame().SetRect(bounds);
      items.push_back(std::move(text));
    } else {
      auto data = std::make_unique<CPrintData>();
      SetFont(*data, 280);
      data->GetValue().SetLaTy(10, 2);
      data->GetValue().Alloc();
      data->GetValue().Copy(std::to_string(i * 37.25).c_str());
      data->Settings().SetFormatFlags(kFormatThousands);
      data->Look().SetTextAlign(2);
      data->Format();
      data->Frame().SetRect(bounds);
      items.push_back(std::move(data));
    }
  }
  return items;
}

QImage BlankPage() {
  QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
  image.setDotsPerMeterX(3937);
  image.setDotsPerMeterY(3937);
  image.fill(Qt::white);
  return image;
}

// What the direct drawing needs of each item: its pixel position, font and text, as the
// item code found them on a recording pass.
struct DirectText {
  QPoint at;  // top-left of the text cell
  int font;   // 0 or 1
  QString text;
  bool right;
};

template <typename Draw>
double MillisecondsPerPage(int pages, Draw draw) {
  const auto start = std::chrono::steady_clock::now();
  for (int p = 0; p < pages; ++p) draw();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / pages;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--help") {
    std::printf("usage: item_draw_bench [pages]\n");
    return 0;
  }
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  std::vector<std::unique_ptr<CPrintFont>> items = MakePage();
  QImage itemsImage = BlankPage();
  const double itemsMs = MillisecondsPerPage(pages, [&] {
    QPainter painter(&itemsImage);
    qvtwin::PainterDc dc(painter);
    dc.SetMapMode(qvtdraw::kMmHiEnglish);
    GDICache cache(dc, qvtdraw::kMmHiEnglish);
    for (auto& item : items) item->Draw(cache);
  });

  // The same texts at the same places: fonts of the same pixel sizes (12 and 14 points
  // at 100 dots per inch: 17 and 19 pixels), positions mapped as the context maps them.
  QFont small("DejaVu Sans"), large("DejaVu Sans");
  small.setPixelSize(17);
  large.setPixelSize(19);
  const QFont fonts[2] = {small, large};
  std::vector<DirectText> direct;
  for (int i = 0; i < kItems; ++i) {
    const int column = i % kColumns, row = i / kColumns;
    const int left = (100 + column * 1000) / 10, right = (100 + column * 1000 + 950) / 10;
    const int top = (100 + row * 40) / 10;
    const bool amount = i % 2 != 0;
    const CString text = amount ? items[static_cast<std::size_t>(i)]->GetText() : "Artikel " + std::to_string(i);
    direct.push_back({QPoint(amount ? right : left, top), amount ? 1 : 0, qvtwin::ToQString(text), amount});
  }
  QImage directImage = BlankPage();
  const double directMs = MillisecondsPerPage(pages, [&] {
    QPainter painter(&directImage);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    for (const DirectText& t : direct) {
      painter.setFont(fonts[t.font]);
      const QFontMetrics metrics = painter.fontMetrics();
      QPoint at = t.at;
      if (t.right) at.rx() -= metrics.horizontalAdvance(t.text);
      painter.drawText(QPoint(at.x(), at.y() + metrics.ascent()), t.text);
    }
  });

  std::printf("items through PainterDc: %8.3f ms per page of %d items\n", itemsMs, kItems);
  std::printf("QPainter directly:       %8.3f ms per page\n", directMs);
  std::printf("ratio items / QPainter:  %8.2f (aim: below 2)\n", itemsMs / directMs);
  return 0;
}
