// The grid control beside Qt's QTableView over the same 1,000,000 rows, in one run under
// Qt's offscreen platform:
//   page     painting one page of rows into an image
//   scroll   scrolling down by one row and painting the page again
// Both views are 600 by 400 pixels with the same four columns; the rows are made up when
// asked for, so neither holds them. Per-operation times and the ratio grid / table view
// are printed.
// Usage: grid_bench [rows] [repetitions]   (defaults: 1000000 rows, 300 repetitions)
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "Qvtappl/docs/grid_data.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "platform/window/text.h"

namespace {

constexpr int kColumns = 4;
constexpr int kColumnWidths[kColumns] = {90, 220, 110, 150};

// Cell texts computed from row and column, as a table cursor would deliver them.
std::string CellText(int column, int row) {
  switch (column) {
    case 0: return std::to_string(100000 + row);
    case 1: return "Kunde Nummer " + std::to_string(row) + " mit einem langen Namen im Feld";
    case 2: return std::to_string(row % 10000) + "," + std::to_string(row % 100);
    default: return row % 2 == 0 ? "K\xF6ln" : "D\xFCsseldorf";
  }
}

class BenchSource : public GridData {
 public:
  explicit BenchSource(int rows) : rows_(rows) {}
  std::string GetGridData(int column_id, int row) override { return CellText(column_id, row); }
  int GetGridRowCount() override { return rows_; }

 private:
  int rows_;
};

class BenchModel : public QAbstractTableModel {
 public:
  explicit BenchModel(int rows) : rows_(rows) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return qvtwin::ToQString(CellText(index.column(), index.row()));
  }

 private:
  int rows_;
};

double MicrosecondsPer(int repetitions, const std::function<void(int)>& step) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repetitions; ++i) step(i);
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / repetitions;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--help") {
    std::printf("usage: grid_bench [rows] [repetitions]\n");
    return 0;
  }
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 300;
  if (rows <= 0 || repetitions <= 0) {
    std::fprintf(stderr, "grid_bench: rows and repetitions must be positive\n");
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 9));

  QWidget grid_owner;
  grid_owner.resize(600, 400);
  BenchSource source(rows);
  QVTGrid grid;
  grid.Create(QRect(0, 0, 600, 400), &grid_owner, 1001, &source, 0);
  for (int c = 0; c < kColumns; ++c) grid.InsertColumn(-1, c, "Spalte " + std::to_string(c), 0, kColumnWidths[c]);
  grid_owner.show();

  BenchModel model(rows);
  QTableView table;
  table.setModel(&model);
  table.resize(600, 400);
  table.verticalHeader()->hide();
  table.verticalHeader()->setDefaultSectionSize(grid.RowHeight());
  for (int c = 0; c < kColumns; ++c) table.setColumnWidth(c, kColumnWidths[c]);
  table.show();
  QApplication::processEvents();

  QImage grid_image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  QImage table_image(table.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  const auto paint_grid = [&](int) { grid.viewport()->render(&grid_image); };
  const auto paint_table = [&](int) { table.viewport()->render(&table_image); };
  const auto scroll_grid = [&](int) {
    QScrollBar* bar = grid.verticalScrollBar();
    bar->setValue(bar->value() + 1);
    grid.viewport()->render(&grid_image);
  };
  const auto scroll_table = [&](int) {
    QScrollBar* bar = table.verticalScrollBar();
    bar->setValue(bar->value() + 1);
    table.viewport()->render(&table_image);
  };

  // One untimed pass each, so fonts and caches are warm for both.
  paint_grid(0);
  paint_table(0);
  const double grid_page = MicrosecondsPer(repetitions, paint_grid);
  const double table_page = MicrosecondsPer(repetitions, paint_table);
  const double grid_scroll = MicrosecondsPer(repetitions, scroll_grid);
  const double table_scroll = MicrosecondsPer(repetitions, scroll_table);

  std::printf("%d rows, %d rows per page, %d repetitions\n", rows, grid.GetCountPerPage(), repetitions);
  std::printf("%-8s %12s %12s %8s\n", "", "QVTGrid us", "QTableView us", "ratio");
  std::printf("%-8s %12.1f %12.1f %8.2f\n", "page", grid_page, table_page, grid_page / table_page);
  std::printf("%-8s %12.1f %12.1f %8.2f\n", "scroll", grid_scroll, table_scroll, grid_scroll / table_scroll);
  return 0;
}
