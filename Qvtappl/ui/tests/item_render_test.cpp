// Items drawn in pixels through the painter context under Qt's offscreen platform: a
// check box without and with its mark, a barcode item with its text below the bars, a
// formatted text turned upward, and a page of the demo's form drawn through its groups on
// the screen, into an image while printing and into a PDF through QPrinter. The images and the PDF are kept in
// "<build>/screenshots/" for a person to look at.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/program/designer_flag.h"
#include "examples/demo_installation/form_layouts.h"
#include "platform/draw/recording_dc.h"
#include "platform/draw/sys_colors.h"
#include "platform/window/painter_dc.h"
#include "platform/window/testing/gui_app.h"

namespace {

const QRgb kPaper = qRgb(255, 255, 255);

// An image of 100 dots per inch: in high English ten units are one pixel.
QImage PaperImage(int width, int height) {
  qvtwin::testing::EnsureGuiApplication();
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(3937);
  image.setDotsPerMeterY(3937);
  image.fill(kPaper);
  return image;
}

void KeepImage(const QImage& image, const std::string& name) {
  std::filesystem::create_directories("screenshots");
  image.save(QString::fromStdString("screenshots/" + name + ".png"));
}

QRgb QtColorOf(qvtdraw::Color c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Thousandths of an inch, y upward as on forms: a point (10x, -10y) is pixel (x, y).
void FormMapping(qvtdraw::Dc& dc) { dc.SetMapMode(qvtdraw::kMmHiEnglish); }

void TenPoint(CPrintFont& item) {
  item.GetCharFormat().dwMask = CFM_SIZE | CFM_FACE;
  item.GetCharFormat().yHeight = 200;
  item.GetCharFormat().SetFaceName("DejaVu Sans");
}

int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += test(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

bool IsInk(QRgb c) { return qGray(c) < 128; }

void DrawItems(qvtdraw::Dc& dc, int mappingMode, const std::vector<CPrintItem*>& items) {
  GDICache cache(dc, mappingMode);
  for (CPrintItem* item : items) item->Draw(cache);
}

TEST(ItemRender, ACheckBoxShowsItsMarkOnlyForAValue) {
  for (const char* value : {"0", "1"}) {
    CPrintButton box;
    TenPoint(box);
    box.Options().SetStyle(kButtonCheckBox);
    box.Options().SetCaption("Gesperrt");
    box.GetValue().SetLaTy(1, 5);
    box.GetValue().Alloc();
    box.GetValue().Copy(value);
    box.Frame().SetRect({100, -400, 1500, -100});  // the square is 30 × 30 pixels from (10, 10)
    QImage image = PaperImage(160, 50);
    {
      QPainter painter(&image);
      qvtwin::PainterDc dc(painter);
      FormMapping(dc);
      DrawItems(dc, qvtdraw::kMmHiEnglish, {&box});
    }
    KeepImage(image, std::string("item_check_box_") + value);
    const QRgb mark = QtColorOf(qvtdraw::GetSysColor(qvtdraw::kColor3dDkShadow));
    const int marked = CountPixels(image, QRect(14, 14, 22, 22), [&](QRgb c) { return c == mark; });
    if (value[0] == '0') {
      EXPECT_EQ(marked, 0);
      EXPECT_EQ(image.pixel(25, 25), QtColorOf(qvtdraw::GetSysColor(qvtdraw::kColorWindow)));
    } else {
      EXPECT_GT(marked, 20);
    }
  }
}

TEST(ItemRender, ABarcodeItemShowsItsTextBelowTheBars) {
  CPrintBarcode item;
  TenPoint(item);
  item.GetBarcode().SetBarcodeTyp(0);  // EAN-8
  item.SetBarcodeText("96385074");
  item.GetBarcode().SetModul(20);  // 2 pixels
  item.GetBarcode().SetBarcodeHeight(500);
  item.GetBarcode().SetShowText(1);
  item.Frame().SetRect({100, -1000, 2000, -100});
  QImage image = PaperImage(170, 100);
  {
    QPainter painter(&image);
    qvtwin::PainterDc dc(painter);
    FormMapping(dc);
    DrawItems(dc, qvtdraw::kMmHiEnglish, {&item});
  }
  KeepImage(image, "item_barcode_with_text");
  EXPECT_EQ(image.pixel(10, 35), qRgb(0, 0, 0));  // the first bar, from y 10 down to 60
  // The text lies in the band below the bars, within the code's width.
  EXPECT_GT(CountPixels(image, QRect(10, 61, 134, 25), IsInk), 30);
  EXPECT_EQ(CountPixels(image, QRect(0, 0, 170, 9), IsInk), 0);
}

TEST(ItemRender, AFormattedTextTurnsUpward) {
  CPrintTextEx text;
  TenPoint(text);
  text.GetCharFormat().yHeight = 360;
  text.SetText("Lieferschein");
  text.SetAngle(90);
  text.Flags().SetFlag(kItemTransparent);
  // Upper-left corner at pixel (60, 170); the bounds leave room for one line below it.
  text.Frame().SetRect({600, -2000, 2600, -1700});
  QImage image = PaperImage(120, 200);
  {
    QPainter painter(&image);
    qvtwin::PainterDc dc(painter);
    FormMapping(dc);
    DrawItems(dc, qvtdraw::kMmHiEnglish, {&text});
  }
  KeepImage(image, "item_formatted_text_turned");
  // The ink runs up from y 170 in the column of one text cell right of x 60 (the
  // characters' tops point left), much taller than wide.
  int top = 200, bottom = -1, left = 120, right = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (!IsInk(image.pixel(x, y))) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ASSERT_GE(bottom, 0);
  EXPECT_GT(bottom - top, 3 * (right - left));
  EXPECT_LE(bottom, 171);
  EXPECT_GE(left, 59);
  EXPECT_LE(right, 60 + 26);  // a cell of 18 points at 100 dots per inch
}

// A page of the demo's form "BK.FR" as the designer leaves it, in thousandths of an inch:
// the document head with number and customer, a position line, a text line of two lines, the foot
// with its rule and total, and the comment group; each group draws its items (and on the
// screen its band) itself. Three items are selected.
struct DemoPage {
  std::unique_ptr<QVTPrintDoc> form = demo::DocumentForm();

  DemoPage() {
    const std::map<std::string, const char*> values = {
        {"bknr", "4711"},
        {"bkname", "Meier & S\xF6hne GmbH"},
        {"bkstrasse", "Lindenweg 3"},
        {"bkort", "89077 Ulm"},
        {"__datum", "16.12.2026"},
        {"bpname", "Schrauben M8"},
        {"bpmenge", "3"},
        {"bppreis", "411522.5"},
        {"bpsteuer", "1"},
        {"bpbetrag", "1234567.5"},
        {"bptext", "Lieferung frei Haus"},
        {"bptext2", "ab Lager Ulm"},
        {"bksumme", "1234567.5"},
        {"bkust", "234567.83"},
        {"bkbrutto", "1469135.33"},
        {"bkn19", "1234567.5"},
        {"bkust19", "234567.83"},
        {"bkn7", "0"},
        {"bkust7", "0"},
    };
    for (const auto& group : form->GetGroups()) {
      for (const auto& item : group->GetItemList()) {
        if (auto* font = dynamic_cast<CPrintFont*>(item.get())) TenPoint(*font);
        if (auto* line = dynamic_cast<CPrintLine*>(item.get())) line->SetPenWidth(20);
        CPrintData* data = item->IsCPrintData();
        if (data == nullptr) continue;
        data->GetValue().Alloc();
        data->GetValue().Copy(values.at(data->Binding().GetReference()));
        data->Settings().SetFormatFlags(kFormatThousands);
      }
      group->Format();
    }
    for (const char* selected : {"zztitel", "zzbkname", "zzlinie"}) {
      for (const auto& group : form->GetGroups()) {
        if (CPrintItem* item = group->FindSymbol(selected)) item->Frame().SetHit(1, {});
      }
    }
  }

  void Draw(qvtdraw::Dc& dc) {
    GDICache cache(dc, qvtdraw::kMmHiEnglish);
    const CRect window{0, -kPageHeightUnits, kPageWidthUnits, 0};
    // The bands first, under the items and on the window's own background: a band drawn
    // after a selected item would take the highlight the item left in the cache.
    for (const auto& group : form->GetGroups()) group->DrawBand(cache, window, nullptr);
    for (const auto& group : form->GetGroups()) group->DrawItems(cache, nullptr);
  }

  static constexpr std::int32_t kPageWidthUnits = 8000;
  static constexpr std::int32_t kPageHeightUnits = 3000;
};

constexpr int kPageWidthPixels = 800;   // 8 inches at 100 dots per inch
constexpr int kPageHeightPixels = 300;  // 3 inches

QImage DrawPage(DemoPage& page, bool printing) {
  QImage image = PaperImage(kPageWidthPixels, kPageHeightPixels);
  QPainter painter(&image);
  qvtwin::PainterDc dc(painter, printing);
  dc.SetMapMode(qvtdraw::kMmHiEnglish);
  page.Draw(dc);
  return image;
}

TEST(ItemRender, APageOfTheFormShowsHandlesOnlyOnTheScreen) {
  DemoPage page;  // formatted as for printing, drawn as the designer shows it
  DesignerFlagScope designer(true);
  const QImage screen = DrawPage(page, false);
  const QImage printed = DrawPage(page, true);
  KeepImage(screen, "item_form_page_screen");
  KeepImage(printed, "item_form_page_printed");
  const QRgb highlight = QtColorOf(qvtdraw::GetSysColor(qvtdraw::kColorHighlight));
  const QRect whole(0, 0, kPageWidthPixels, kPageHeightPixels);
  const auto isHandle = [&](QRgb c) { return c == highlight; };
  EXPECT_GE(CountPixels(screen, whole, isHandle), 8 * 25);  // at least 8 handles of 6 × 6
  EXPECT_EQ(CountPixels(printed, whole, isHandle), 0);
  EXPECT_GT(CountPixels(printed, whole, IsInk), 2000);

  // The same page into a PDF through the printer: drawn with the printing flag, so the
  // drawing calls it gets (recorded alongside) fill no handle.
  std::filesystem::create_directories("screenshots");
  const QString pdf = "screenshots/item_form_page.pdf";
  QFile::remove(pdf);
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&printer);
    ASSERT_TRUE(painter.isActive());
    qvtwin::PainterDc dc(painter, true);
    dc.SetMapMode(qvtdraw::kMmHiEnglish);
    page.Draw(dc);
  }
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
  EXPECT_GT(file.size(), 1000);

  qvtdraw::RecordingDc recorded(1200, 1200, true);
  recorded.SetMapMode(qvtdraw::kMmHiEnglish);
  page.Draw(recorded);
  char handleFill[8];
  std::snprintf(handleFill, sizeof handleFill, "#%06x",
                static_cast<unsigned>(qvtdraw::GetSysColor(qvtdraw::kColorHighlight)));
  for (const std::string& line : recorded.Lines()) {
    EXPECT_FALSE(line.starts_with("fill ") && line.ends_with(handleFill)) << line;
  }
}

}  // namespace
