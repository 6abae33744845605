// The sequential import beside Debian's sqlite3 program, on one delimited file of
// customers ("nr;name;text;Ja;betrag", numbers in random order):
//   seqimport   the import description read into the table IM of two keys (number;
//               name + number), each record looked up by key 1 before it is written
//   .import     sqlite3's own import of the same file into a table with two indexes
//               (a unique one on the number, one on name and number)
// Usage: import_bench [lines] (default 200,000). Prints seconds and the import's time as
// a multiple of sqlite3's. sqlite3 is taken from PATH.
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

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

  bool imported = false;
  const double seqimport = Seconds([&] { imported = qvtserv::RunSeqImport(SString("KUNDEN.IMP"), SString()); });
  if (!imported) std::fprintf(stderr, "seqimport failed\n");

  const bool created = RunSqlite(folder, {"bench.sqlite",
                                          "CREATE TABLE im (nr INTEGER, name TEXT, text1 TEXT, aktiv TEXT, betrag TEXT);"
                                          "CREATE UNIQUE INDEX im_nr ON im (nr);"
                                          "CREATE INDEX im_name ON im (name, nr);"});
  bool sqliteImported = false;
  const double sqlite = Seconds([&] {
    sqliteImported = created && RunSqlite(folder, {"-csv", "-separator", ";", "bench.sqlite", ".import IN.TXT im"});
  });
  if (!sqliteImported) std::fprintf(stderr, "sqlite3 .import failed (is Debian's sqlite3 installed?)\n");

  std::printf("  seqimport (two keys)      %8.3f s\n", seqimport);
  std::printf("  sqlite3 .import (2 idx)   %8.3f s\n", sqlite);
  if (sqlite > 0) std::printf("  ratio seqimport/sqlite3   %8.2f x (aim: within 2x)\n", seqimport / sqlite);

  ld_shutdown();
  (void)platform::SetCurrentFolder(previous);
  fs::remove_all(folder);
  return imported && sqliteImported ? 0 : 1;
}
