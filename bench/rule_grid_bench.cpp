// The designer's update rule grid window beside the bare grid control over the same rows,
// in one run under Qt's offscreen platform:
//   open     making the window (grid and columns) over a document of 3,000 rows, painted once
//   scroll   stepping a page at a time from the first row to the last, painting each page
//   paste    copying 1,000 rows and pasting them at the end (the bare grid takes the same
//            1,000 texts into its source and shows the new count)
// Both are 600 by 400 pixels with the same five columns. Per-operation times and the
// ratio window / bare grid are printed.
// Usage: rule_grid_bench [rows] [pasted]   (defaults: 3000 rows, 1000 pasted)
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/morv_app.h"
#include "bench/grid_bench_common.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Morv/ui/grid/morv_up_view.h"
#include "Qvtappl/rules/up_items.h"

namespace {

using gridbench::Milliseconds;
using gridbench::Report;
using gridbench::ScrollEndToEnd;
using gridbench::SilentUi;

// The same cells as a plain list of texts, for the bare grid.
class PlainRows : public GridData {
 public:
  std::string GetGridData(int column_id, int row) override {
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column_id % 5)];
  }
  int GetGridRowCount() override { return static_cast<int>(rows_.size()); }
  std::vector<std::array<std::string, 5>> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--help") {
    std::printf("Usage: rule_grid_bench [rows] [pasted]\n");
    return 0;
  }
  const int rows = argc > 1 ? std::atoi(argv[1]) : 3000;
  const int pasted = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 9));

  SilentUi ui;
  CMorvApp morv(ui);
  CMorvUPDoc doc(morv);
  PlainRows plain;
  for (int i = 0; i < rows; ++i) {
    auto item = std::make_unique<CUPData>();
    item->SetSymbol("feld" + std::to_string(i));
    item->SetCalc("bkname = \"Wert " + std::to_string(i) + "\";");
    doc.AddItem(std::move(item));
  }
  for (int i = 0; i < rows; ++i) {
    std::array<std::string, 5> cells;
    for (int column = 0; column < 5; ++column) cells[static_cast<std::size_t>(column)] = doc.GetGridData(column, i);
    plain.rows_.push_back(cells);
  }

  QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
  std::unique_ptr<morvui::CMorvUPView> view;
  const double openWindow = Milliseconds([&] {
    view = std::make_unique<morvui::CMorvUPView>(doc);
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
    for (int column = 0; column < 5; ++column)
      bare->InsertColumn(column, column, "Spalte", 0, 120);
    owner.show();
    QApplication::processEvents();
    bare->viewport()->render(&image);
  });
  Report("open", openWindow, openBare);

  Report("scroll", Milliseconds([&] { ScrollEndToEnd(*view->Grid(), image); }),
         Milliseconds([&] { ScrollEndToEnd(*bare, image); }));

  for (int i = 0; i < pasted; ++i) view->Grid()->AddSel(i, -1);
  const double pasteWindow = Milliseconds([&] {
    view->PasteImage(view->CopyRowsImage());
    view->Grid()->viewport()->render(&image);
  });
  const double pasteBare = Milliseconds([&] {
    for (int i = 0; i < pasted; ++i) plain.rows_.push_back(plain.rows_[static_cast<std::size_t>(i)]);
    bare->UpdateRow(-1);
    bare->viewport()->render(&image);
  });
  Report("paste", pasteWindow, pasteBare);
  std::printf("rows %d, pasted %d, window rows after paste %d\n", rows, pasted, doc.ItemCount());
  return 0;
}
