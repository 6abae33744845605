// The position lines of a document through the application base beside the same records
// through the bare table object, in one run:
//   write    WriteX of a document of N positions (records reused, chain relinked)
//   read     ReadX of the document's chain into the line buffer
// The bare table reads and writes the same records at their positions with their links.
// The per-position costs and the ratios application / bare are printed.
// Usage: position_bench [folder] [positions] [rounds]   (defaults: a new folder in the
// system's temporary one, 1000 positions, 20 rounds)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Qvtappl/mask/mask_line_store.h"
#include "bench/table_bench_folder.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/document_layouts.h"

namespace {

using tablebench::Clock;
using tablebench::SecondsSince;
using tablebench::UsePaths;

int Run(const std::filesystem::path& folder, int count, int rounds) {
  std::filesystem::create_directories(folder);
  demo::WriteDocumentDefinitions(folder.string());
  UsePaths(folder);
  if (maxcachepos <= count) maxcachepos = count + 1;
  QVTBaseApp app;
  app.Create(9, false);
  app.SetMode(QVTBaseApp::kModeDocument);
  if (!app.OpenApp("BK", false)) return 1;
  QVTMask* main = app.Files().MaskAt(1);
  QVTMask* lines = app.Files().RoleMask(kRolePositions);
  main->Invalidate();
  lines->Lines().Clear();
  *main->FieldLink("bknr") = "B1";
  for (int i = 1; i <= count; ++i) {
    lines->Lines().Insert(i);
    lines->clearbuf();
    *lines->FieldLink("bpname") = ("Artikel " + std::to_string(i)).c_str();
    *lines->FieldLink("bpbetrag") = std::to_string(i).c_str();
    lines->Lines().Write(i);
  }
  app.Positions().WriteX(count);
  main->Write();

  std::vector<std::int64_t> positions;
  for (int i = 1; i <= count; ++i) positions.push_back(lines->Lines().RecordLink(i));

  double appWrite = 0, appRead = 0, bareWrite = 0, bareRead = 0;
  QVTFile* table = lines->File();
  for (int round = 0; round < rounds; ++round) {
    Clock::time_point start = Clock::now();
    app.Positions().WriteX(count);
    appWrite += SecondsSince(start);

    start = Clock::now();
    lines->Lines().Clear();
    if (app.Positions().ReadX(0, 0) != count) return 2;
    appRead += SecondsSince(start);

    start = Clock::now();
    table->Locks().d_trans_on();
    for (int i = 0; i < count; ++i) {
      std::int64_t at = positions[static_cast<std::size_t>(i)];
      table->Buffer().SetRecordLink(i + 1 < count ? positions[static_cast<std::size_t>(i) + 1] : 0);
      table->DWrite(&at);
    }
    table->Locks().d_trans_off();
    bareWrite += SecondsSince(start);

    start = Clock::now();
    for (int i = 0; i < count; ++i) {
      std::int64_t at = positions[static_cast<std::size_t>(i)];
      table->ReadRecno(&at);
    }
    bareRead += SecondsSince(start);
  }
  const double n = static_cast<double>(count) * rounds;
  std::printf("positions %d, rounds %d\n", count, rounds);
  std::printf("write  application %8.3f us/position  bare %8.3f us/position  ratio %.2f\n", appWrite / n * 1e6,
              bareWrite / n * 1e6, appWrite / bareWrite);
  std::printf("read   application %8.3f us/position  bare %8.3f us/position  ratio %.2f\n", appRead / n * 1e6,
              bareRead / n * 1e6, appRead / bareRead);
  app.CloseAll();
  ClearQVTMaskCache();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("usage: position_bench [folder] [positions] [rounds]\n");
    return 0;
  }
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "position_bench";
  const int count = argc > 2 ? std::stoi(argv[2]) : 1000;
  const int rounds = argc > 3 ? std::stoi(argv[3]) : 20;
  try {
    const int result = Run(folder, count, rounds);
    if (argc <= 1) std::filesystem::remove_all(folder);
    return result;
  } catch (const QVTError& error) {
    std::fprintf(stderr, "%s\n", error.ErrorText().GetData());
    return 1;
  }
}
