// The designer's table viewer scrolling through a table of 200,000 records, beside
// reading the same record slots straight from the table engine, in one run under Qt's
// offscreen platform:
//   engine   every slot read by position and its field texts copied
//   viewer   every cell of every row asked of the viewer as the grid asks (no painting)
//   scroll   the viewer's grid paged down through all rows, each page painted
// Per-record times and the ratios viewer / engine and scroll / engine are printed.
// Usage: table_viewer_bench [records]   (default 200000)
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Morv/ui/tableview/db_viewer.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/statistics.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/table_layouts.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void FillTable(int records) {
  QVTFile table;
  table.Open("ZZ");
  table.Locks().d_trans_on();
  for (int i = 0; i < records; ++i) {
    table.clearbuf();
    const std::string id = std::to_string(1000000 + i);
    *table.FieldLink("zzid") = id.c_str();
    *table.FieldLink("zzname") = ("Kunde " + id).c_str();
    *table.FieldLink("zzbetrag") = i % 100000;
    table.Write();
  }
  table.Locks().d_trans_off();
  table.Close();
}

// Reads every slot and copies its field texts, as the viewer does for a row.
std::size_t ReadStraight() {
  QVTFile table;
  table.Open("ZZ");
  QVTFileInfo info;
  table.Locks().FileInfo(info);
  const LFileInfo& file = info.record_file;
  const int fields = table.Buffer().FieldCount(0);
  std::size_t bytes = 0;
  for (std::int64_t at = file.first_data_position; at + file.slot_size <= file.end; at += file.slot_size) {
    if (table.Read(0, nullptr, at) != 0) continue;
    bytes += std::to_string(static_cast<std::uint64_t>(table.GetCurrent())).size();
    for (int n = 1; n <= fields; ++n) bytes += std::string(table.Buffer().FieldTable(0)[n].GetData()).size();
  }
  table.Close();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int records = argc > 1 ? std::atoi(argv[1]) : 200000;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("table_viewer_bench_" + std::to_string(::getpid()));
  try {
    demo::WriteDemoInstallation(folder.string());
    demo::WriteTableDefinition(
        demo::TableLayout{"ZZ", "Probe", {{"zzid", "Kennung", 8, 8}, {"zzname", "Name", 30, 8}, {"zzbetrag", "Betrag", 10, 2}}, {{{1}, 0}}},
        folder.string() + "/Formular");
    demo::UseInstallation(folder.string());
    std::printf("writing %d records...\n", records);
    FillTable(records);

    auto start = Clock::now();
    const std::size_t bytes = ReadStraight();
    const double engine = Seconds(start);

    morvui::CDBViewer viewer;
    viewer.resize(600, 400);
    viewer.show();
    if (!viewer.OpenTable("ZZ")) return 1;
    QVTGrid& grid = viewer.Grid();
    const int rows = viewer.GetGridRowCount();
    start = Clock::now();
    std::size_t viewerBytes = 0;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < grid.GetColumnCount(); ++c) viewerBytes += viewer.GetGridData(grid.GetColumnID(c), r).size();
    }
    const double cells = Seconds(start);

    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = grid.verticalScrollBar();
    const int page = std::max(1, grid.GetCountPerPage());
    start = Clock::now();
    int pages = 0;
    for (int top = 0; top < rows; top += page, ++pages) {
      bar->setValue(top);
      grid.viewport()->render(&image);
    }
    const double scroll = Seconds(start);
    viewer.CloseTable();

    std::printf("records %d (rows %d, %d pages of %d), bytes %zu / %zu\n", records, rows, pages, page, bytes, viewerBytes);
    std::printf("%-8s %12s %8s\n", "", "us/record", "ratio");
    std::printf("%-8s %12.3f %8s\n", "engine", engine * 1e6 / rows, "1.00");
    std::printf("%-8s %12.3f %8.2f\n", "viewer", cells * 1e6 / rows, cells / engine);
    std::printf("%-8s %12.3f %8.2f\n", "scroll", scroll * 1e6 / rows, scroll / engine);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "table_viewer_bench: %s\n", error.what());
    std::filesystem::remove_all(folder);
    return 1;
  }
  std::filesystem::remove_all(folder);
  return 0;
}
