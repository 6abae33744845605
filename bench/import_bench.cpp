// The sequential import beside Debian's sqlite3 program, on one delimited file of
// customers ("nr;name;text;Ja;betrag", numbers in random order):
//   seqimport   the import description read into the table IM of two keys (number;
//               name + number), each record looked up by key 1 before it is written
//   .import     sqlite3's own import of the same file into a table with two indexes
//               (a unique one on the number, one on name and number)
// Usage: import_bench [lines] (default 200,000). Prints elapsed and processor seconds (the
// best of three runs, each into an empty table) and the import's times as multiples of
// sqlite3's. sqlite3 is taken from PATH.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "maintenance/seq_import.h"
#include "maintenance/tests/serv_fixture.h"
#include "platform/files/folder.h"
#include "platform/processes/process.h"

namespace {

namespace fs = std::filesystem;

// Elapsed seconds and processor seconds of this process and its children (sqlite3) for a
// piece of work. On a machine that others share the processor time varies less.
struct Times {
  double wall = 0;
  double cpu = 0;
};

double CpuSeconds() {
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  rusage self{};
  rusage children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
         seconds(children.ru_stime);
}

Times Measure(const std::function<void()>& work) {
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          CpuSeconds() - cpu};
}

void KeepBest(Times& best, const Times& t, bool first) {
  best.wall = first ? t.wall : std::min(best.wall, t.wall);
  best.cpu = first ? t.cpu : std::min(best.cpu, t.cpu);
}

void WriteInput(const fs::path& path, int lines) {
  std::vector<int> numbers(static_cast<std::size_t>(lines));
  std::iota(numbers.begin(), numbers.end(), 1);
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(17));
  std::ofstream out(path, std::ios::binary);
  for (int nr : numbers)
    out << nr << ";Kunde " << nr % 4099 << ";Text " << nr % 97 << ";" << (nr % 2 ? "Ja" : "nein") << ";"
        << nr % 1000 << ",25\r\n";
}

bool RunSqlite(const fs::path& folder, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"sqlite3"};
  argv.insert(argv.end(), args.begin(), args.end());
  platform::ProcessOptions options;
  options.working_folder = folder.string();
  auto child = platform::ChildProcess::Start(argv, options);
  if (!child) return false;
  return child->Wait() == platform::WaitResult::kSignalled && child->ExitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
  if (lines <= 0) {
    std::fprintf(stderr, "usage: import_bench [lines]\n");
    return 2;
  }
  std::random_device random;
  fs::path folder;
  do {
    folder = fs::temp_directory_path() / ("import_bench_" + std::to_string(random()));
  } while (!fs::create_directory(folder));
  servtest::WriteInstallationFiles(folder.string());
  std::string previous;
  if (!platform::GetCurrentFolder(&previous).ok() || !platform::SetCurrentFolder(folder.string()).ok())
    return 1;
  InitQVTPathes();
  WriteInput(folder / "IN.TXT", lines);
  std::ofstream(folder / "KUNDEN.IMP", std::ios::binary)
      << "QVTNAME=IM\r\nFILENAME=IN.TXT\r\nFILETYPE=1\r\nFIELDSEP=59\r\nFIELDSA=\"\"\r\n"
         "\"NR\",0,0,0,0,\"\"\r\n\"NAME\",0,0,0,0,\"\"\r\n\"TEXT1\",0,0,0,0,\"\"\r\n"
         "\"AKTIV\",0,0,0,0,\"\"\r\n\"BETRAG\",0,0,0,0,\"\"\r\nEND\r\n";
  std::printf("import_bench: %d delimited lines\n", lines);

  // Each run starts from an empty table and an empty database; the best of three counts.
  constexpr int kRuns = 3;
  bool imported = true;
  bool sqliteImported = true;
  Times seqimport;
  Times sqlite;
  for (int run = 0; run < kRuns; ++run) {
    for (const char* file : {"Mandant0/QVT1IM00.REL", "Mandant0/QVT1IM00.IDX", "bench.sqlite"})
      fs::remove(folder / file);
    bool done = false;
    KeepBest(seqimport, Measure([&] { done = qvtserv::RunSeqImport(SString("KUNDEN.IMP"), SString()); }),
             run == 0);
    if (!done) std::fprintf(stderr, "seqimport failed\n");
    imported = imported && done;

    const bool created = RunSqlite(folder, {"bench.sqlite",
                                            "CREATE TABLE im (nr INTEGER, name TEXT, text1 TEXT, aktiv TEXT, betrag TEXT);"
                                            "CREATE UNIQUE INDEX im_nr ON im (nr);"
                                            "CREATE INDEX im_name ON im (name, nr);"});
    done = false;
    KeepBest(sqlite, Measure([&] {
               done = created && RunSqlite(folder, {"-csv", "-separator", ";", "bench.sqlite", ".import IN.TXT im"});
             }),
             run == 0);
    if (!done) std::fprintf(stderr, "sqlite3 .import failed (is Debian's sqlite3 installed?)\n");
    sqliteImported = sqliteImported && done;
  }

  std::printf("                            elapsed  processor\n");
  std::printf("  seqimport (two keys)      %8.3f s %8.3f s\n", seqimport.wall, seqimport.cpu);
  std::printf("  sqlite3 .import (2 idx)   %8.3f s %8.3f s\n", sqlite.wall, sqlite.cpu);
  if (sqlite.wall > 0 && sqlite.cpu > 0)
    std::printf("  ratio seqimport/sqlite3   %8.2f x (processor %5.2f x; aim: within 2x)\n",
                seqimport.wall / sqlite.wall, seqimport.cpu / sqlite.cpu);

  ld_shutdown();
  (void)platform::SetCurrentFolder(previous);
  fs::remove_all(folder);
  return imported && sqliteImported ? 0 : 1;
}
