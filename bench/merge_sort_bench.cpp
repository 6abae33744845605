// Speed of the sorted list run's external merge sort on a generated data file of
// 1,000,000 fixed-width lines (26-byte prefix, one 20-byte key; a scale argument divides
// the count), beside GNU sort on the same file and columns:
//  - sort2, 32,000-byte run budget: many runs, merged twenty at a time;
//  - sort2, 64 MiB run budget: one run in memory;
//  - GNU sort: `LC_ALL=C sort -s -t~ -k1.27,1.46` (stable, the key columns only).
// Prints seconds, merge passes and the ratio sort2 / GNU sort, and whether all three
// outputs are the same bytes. Usage: merge_sort_bench [scale]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/reports/sort/sort2.h"
#include "Qvt/reports/sort/sort_files.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/processes/process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 1000000;
constexpr int kKeyWidth = 20;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names from a small stock with a number behind, so that about one key in ten repeats.
void WriteData(const fs::path& path, int records) {
  static const char* const kNames[] = {"Meier", "Mueller", "Schulz", "Abel", "Zander",
                                       "Berg", "Hofmann", "Krause", "Wolf", "Lange"};
  std::string text;
  text.reserve(static_cast<std::size_t>(records) * (26 + kKeyWidth + 2));
  unsigned state = 12345;
  char line[80];
  for (int i = 0; i < records; ++i) {
    state = state * 1103515245u + 12345u;
    const unsigned pick = state >> 8;
    std::snprintf(line, sizeof line, "01,%011d,%011d%-10s%-10u\r\n", i + 1, 0, kNames[pick % 10],
                  (pick / 10) % static_cast<unsigned>(records / 10 + 1));
    text += line;
  }
  std::ofstream(path, std::ios::binary) << text;
}

struct Sort2Result {
  double seconds = 0;
  int passes = 0;
  int runs = 0;
  std::string index;
};

Sort2Result TimeSort2(const fs::path& folder, std::size_t budget) {
  qvtsort::SortOptions options;
  options.runBudget = budget;
  options.outputFolder = folder.string();
  const auto start = std::chrono::steady_clock::now();
  qvtsort::sort2 sort((folder / "S0000001").string(), options);
  try {
    sort.Sort();
  } catch (const QVTError& error) {
    std::fprintf(stderr, "sort2: %s\n", error.ErrorText().GetData());
    std::exit(1);
  }
  Sort2Result result;
  result.seconds = Seconds(start);
  result.passes = sort.Statistics().mergePasses;
  result.runs = sort.Statistics().runs;
  result.index = ReadAll(folder / "KUNDEN.1");
  return result;
}

std::optional<double> TimeProgram(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  auto child = platform::ChildProcess::Start(argv, platform::ProcessOptions{});
  if (!child || child->Wait() != platform::WaitResult::kSignalled || child->ExitCode() != 0) {
    return std::nullopt;
  }
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const int records = kRecords / scale;
  const fs::path folder = fs::temp_directory_path() / "merge_sort_bench";
  fs::remove_all(folder);
  fs::create_directories(folder);
  WriteData(folder / "S0000001.$TM", records);
  std::ofstream(folder / "S0000001.$DS", std::ios::binary)
      << "1\r\n26\r\n" << (folder / "KUNDEN").string() << "\r\n" << kKeyWidth << "\r\n1\r\n";

  const Sort2Result small = TimeSort2(folder, qvtsort::kDefaultRunBudget);
  const Sort2Result large = TimeSort2(folder, std::size_t{64} << 20);
  const std::optional<double> gnu =
      TimeProgram({"env", "LC_ALL=C", "sort", "-s", "-t~", "-k1.27,1.46", "-o",
                   (folder / "gnu.txt").string(), (folder / "S0000001.$TM").string()});

  std::printf("%d Zeilen zu %d Bytes, ein Schlüssel von %d Bytes\n", records, 26 + kKeyWidth + 2,
              kKeyWidth);
  std::printf("%-28s %10s %6s %8s %10s\n", "", "Sekunden", "Läufe", "Pässe", "/ GNU sort");
  for (const auto& [name, result] : {std::pair{"sort2, 32.000 Bytes je Lauf", &small},
                                     std::pair{"sort2, 64 MiB je Lauf", &large}}) {
    if (gnu) {
      std::printf("%-28s %10.3f %6d %8d %10.2f\n", name, result->seconds, result->runs,
                  result->passes, result->seconds / *gnu);
    } else {
      std::printf("%-28s %10.3f %6d %8d %10s\n", name, result->seconds, result->runs,
                  result->passes, "(fehlt)");
    }
  }
  if (gnu) std::printf("%-28s %10.3f\n", "GNU sort -s", *gnu);
  const bool same = small.index == large.index && (!gnu || ReadAll(folder / "gnu.txt") == large.index);
  std::printf("Ergebnisse %s\n", same ? "gleich" : "VERSCHIEDEN");
  qvtsort::RemoveSortFiles((folder / "S0000001").string());
  fs::remove_all(folder);
  return same ? 0 : 1;
}
