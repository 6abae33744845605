// The designer's application grid window beside the bare grid control over the same rows,
// in one run under Qt's offscreen platform:
//   open     making the window (grid and the ten columns) over a table of 3,000 fields,
//            painted once
//   scroll   stepping a page at a time from the first row to the last, painting each page
//   paste    copying 1,000 rows and pasting them at the end (each pasted field read from
//            the transfer and renamed to the table's prefix; the bare grid takes the same
//            1,000 rows of texts into its source and shows the new count)
// Both are 600 by 400 pixels with the same ten columns, timed after a first grid has
// been painted (Qt's one-time font and style set-up). Per-operation times, their sum and
// the ratio window / bare grid are printed, and the window's paste in its parts.
// Usage: application_grid_bench [rows] [pasted]   (defaults: 3000 rows, 1000 pasted)
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/morv_app.h"
#include "bench/grid_bench_common.h"
#include "Morv/ui/grid/morv_db_view.h"
#include "Qvtappl/fields/dfield.h"

namespace {

using gridbench::Milliseconds;
using gridbench::Report;
using gridbench::ScrollEndToEnd;
using gridbench::SilentUi;

constexpr int kColumns = 10;

// The same cells as a plain list of texts, for the bare grid.
class PlainRows : public GridData {
 public:
  std::string GetGridData(int column_id, int row) override {
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column_id)];
  }
  int GetGridRowCount() override { return static_cast<int>(rows_.size()); }
  std::vector<std::array<std::string, kColumns>> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--help") {
    std::printf("Usage: application_grid_bench [rows] [pasted]\n");
    return 0;
  }
  const int rows = argc > 1 ? std::atoi(argv[1]) : 3000;
  const int pasted = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 9));

  SilentUi ui;
  CMorvApp morv(ui);
  CMorvDBDoc doc(morv);
  doc.SetTableName("ar");
  doc.AllocFields(0, rows);
  doc.SetRecType(0);
  for (int i = 0; i < rows; ++i) {
    const std::string symbol = "kd" + std::to_string(i);
    const std::string label = "Feld " + std::to_string(i);
    const std::string formula = symbol + " = " + std::to_string(i) + ";";
    doc.Field(i + 1).SetAll(nullptr, label.c_str(), formula.c_str(), nullptr, nullptr, 10 + i % 30, 8, 0x85, 1, i + 1,
                            nullptr, 0, symbol.c_str());
  }
  // The bare grid's source holds the window's texts, column by column id.
  PlainRows plain;
  for (int i = 0; i < rows; ++i) {
    std::array<std::string, kColumns> cells;
    for (int column = 0; column < kColumns; ++column) {
      const int id = kApplicationColumns[static_cast<std::size_t>(column)].id;
      cells[static_cast<std::size_t>(column)] = doc.GetGridData(id, i);
    }
    plain.rows_.push_back(cells);
  }

  QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
  // Qt loads its fonts, style and glyph caches for the first widget painted: a grid made
  // and painted before either is timed pays it, so neither side carries it.
  {
    QWidget warm;
    warm.resize(600, 400);
    auto* grid = new QVTGrid();
    grid->Create(QRect(0, 0, 600, 400), &warm, 1000, &plain, 0);
    grid->InsertColumn(0, 0, "Nr.", 1, 40);
    warm.show();
    QApplication::processEvents();
    grid->viewport()->render(&image);
  }
  std::unique_ptr<morvui::CMorvDBView> view;
  const double openWindow = Milliseconds([&] {
    view = std::make_unique<morvui::CMorvDBView>(doc, 0);
    view->resize(600, 400);
    view->InitialUpdate();
    view->show();
    QApplication::processEvents();
    view->Grid()->viewport()->render(&image);
  });
  QWidget owner;
  owner.resize(600, 400);
  QVTGrid* bare = nullptr;
  const double openBare = Milliseconds([&] {
    bare = new QVTGrid();
    bare->Create(QRect(0, 0, 600, 400), &owner, 1001, &plain, 0);
    for (int column = 0; column < kColumns; ++column) {
      const GridColumnSpec& spec = kApplicationColumns[static_cast<std::size_t>(column)];
      const int width = std::max(bare->GetStringWidth(std::string(static_cast<std::size_t>(spec.width), 'X')),
                                 bare->GetStringWidth(spec.header));
      bare->InsertColumn(column, column, spec.header, spec.flags, width);
    }
    owner.show();
    QApplication::processEvents();
    bare->viewport()->render(&image);
  });
  Report("open", openWindow, openBare);

  const double scrollWindow = Milliseconds([&] { ScrollEndToEnd(*view->Grid(), image); });
  const double scrollBare = Milliseconds([&] { ScrollEndToEnd(*bare, image); });
  Report("scroll", scrollWindow, scrollBare);

  for (int i = 0; i < pasted; ++i) view->Grid()->AddSel(i, -1);
  // The window's paste in its parts: the rows written into the transfer image (what
  // "Kopieren" puts on the clipboard), read back and inserted, and the grid painted.
  QByteArray transfer;
  const double copyRows = Milliseconds([&] { transfer = view->CopyRowsImage(); });
  const double insertRows = Milliseconds([&] { view->PasteImage(transfer); });
  const double paintRows = Milliseconds([&] { view->Grid()->viewport()->render(&image); });
  const double pasteWindow = copyRows + insertRows + paintRows;
  const double pasteBare = Milliseconds([&] {
    for (int i = 0; i < pasted; ++i) plain.rows_.push_back(plain.rows_[static_cast<std::size_t>(i)]);
    bare->UpdateRow(-1);
    bare->viewport()->render(&image);
  });
  Report("paste", pasteWindow, pasteBare);
  Report("all", openWindow + scrollWindow + pasteWindow, openBare + scrollBare + pasteBare);
  std::printf("         (window paste: transfer written %.2f ms, read and inserted %.2f ms, painted %.2f ms)\n", copyRows,
              insertRows, paintRows);
  doc.SetRecType(0);
  std::printf("rows %d, pasted %d, window rows after paste %d, bare rows %d\n", rows, pasted, doc.FieldCount(),
              plain.GetGridRowCount());
  return 0;
}
