// File and index reorganisation of the maintenance library beside plain file copies and
// SQLite, on one table of customers with two keys (number; name + number) whose records
// chain position records of both types in an extended table (0 to 2 per customer):
//   copy         copying the table's three files (records, index, position records)
//   RivoOut      the export alone, the first half of a FileReorg
//   FileReorg    export to "REORG.TMP", removal, import into new files
//   VACUUM       SQLite rebuilding its database file with the same rows
//   IndexReorg   the index file rebuilt from the record file
//   REINDEX      SQLite rebuilding the indexes of both its tables
// SQLite holds the same rows in two tables (customers with an index on name and number,
// positions with one on customer and sequence). Usage: reorg_bench [records] (default
// 200,000; --file-reorg-only runs FileReorg alone, ten times, for a profiler; --keep-files DIR
// fills the table in the new folder DIR, writes it to "KD.RIV" and reorganises it once, and
// leaves the files there, so that two builds' outputs can be compared byte for byte). Prints elapsed and processor seconds (each the best of three runs) and the
// maintenance library's times as multiples of the others (the aims: FileReorg within 3x of VACUUM, IndexReorg within 2x
// of REINDEX).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/serv_fixture.h"
#include "platform/files/folder.h"

namespace {

namespace fs = std::filesystem;

// Elapsed and processor seconds of a piece of work. On a machine that others share the
// processor time varies less than the elapsed time; it leaves out waits for the disk.
struct Times {
  double wall = 0;
  double cpu = 0;
};

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

Times Measure(const std::function<void()>& work) {
  const double cpu = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          ProcessCpuSeconds() - cpu};
}

double Seconds(const std::function<void()>& work) { return Measure(work).wall; }

// The best of a few runs of work that may be repeated: what others on the machine add
// to a run is left out as far as it can be.
constexpr int kRuns = 3;
Times Best(const std::function<void()>& work) {
  Times best = Measure(work);
  for (int run = 1; run < kRuns; ++run) {
    const Times t = Measure(work);
    best.wall = std::min(best.wall, t.wall);
    best.cpu = std::min(best.cpu, t.cpu);
  }
  return best;
}

std::vector<servtest::Customer> BenchCustomers(int n) {
  std::vector<servtest::Customer> customers;
  customers.reserve(static_cast<std::size_t>(n));
  for (int nr = 1; nr <= n; ++nr) {
    servtest::Customer c{nr, "Kunde " + std::to_string(nr % 4099), "Bild", "", {}};
    for (int p = 0; p < nr % 3; ++p) c.positions.push_back({p % 2, "Teil " + std::to_string(p), nr % 1000});
    customers.push_back(std::move(c));
  }
  return customers;
}

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", sql, error != nullptr ? error : "?");
    std::exit(1);
  }
}

sqlite3* FillSqlite(const std::string& path, const std::vector<servtest::Customer>& customers) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::exit(1);
  Exec(db, "CREATE TABLE kunden (nr INTEGER PRIMARY KEY, name TEXT, bild BLOB, muster BLOB)");
  Exec(db, "CREATE INDEX kunden_name ON kunden (name, nr)");
  Exec(db, "CREATE TABLE positionen (nr INTEGER, lfd INTEGER, typ INTEGER, text TEXT, menge INTEGER)");
  Exec(db, "CREATE INDEX positionen_nr ON positionen (nr, lfd)");
  Exec(db, "BEGIN");
  sqlite3_stmt* customer = nullptr;
  sqlite3_stmt* position = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO kunden VALUES (?, ?, ?, ?)", -1, &customer, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO positionen VALUES (?, ?, ?, ?, ?)", -1, &position, nullptr);
  const std::string bild(16, 'B');
  const std::string muster(17, '\0');
  for (const servtest::Customer& c : customers) {
    sqlite3_bind_int(customer, 1, c.nr);
    sqlite3_bind_text(customer, 2, c.name.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_blob(customer, 3, bild.data(), static_cast<int>(bild.size()), SQLITE_STATIC);
    sqlite3_bind_blob(customer, 4, muster.data(), static_cast<int>(muster.size()), SQLITE_STATIC);
    sqlite3_step(customer);
    sqlite3_reset(customer);
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
      sqlite3_bind_int(position, 1, c.nr);
      sqlite3_bind_int(position, 2, static_cast<int>(i));
      sqlite3_bind_int(position, 3, c.positions[i].type);
      sqlite3_bind_text(position, 4, c.positions[i].first.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(position, 5, c.positions[i].quantity);
      sqlite3_step(position);
      sqlite3_reset(position);
    }
  }
  sqlite3_finalize(customer);
  sqlite3_finalize(position);
  Exec(db, "COMMIT");
  return db;
}

}  // namespace

int main(int argc, char** argv) {
  int records = 200000;
  bool fileReorgOnly = false;
  std::string keepFolder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--file-reorg-only") == 0)
      fileReorgOnly = true;
    else if (std::strcmp(argv[i], "--keep-files") == 0 && i + 1 < argc)
      keepFolder = argv[++i];
    else
      records = std::atoi(argv[i]);
  }
  if (records <= 0) {
    std::fprintf(stderr, "usage: reorg_bench [records] [--file-reorg-only] [--keep-files DIR]\n");
    return 2;
  }
  std::random_device random;
  fs::path folder;
  if (!keepFolder.empty()) {
    folder = fs::absolute(keepFolder);
    if (!fs::create_directory(folder)) {
      std::fprintf(stderr, "reorg_bench: %s exists already\n", folder.c_str());
      return 1;
    }
  } else {
    do {
      folder = fs::temp_directory_path() / ("reorg_bench_" + std::to_string(random()));
    } while (!fs::create_directory(folder));
  }
  servtest::WriteInstallationFiles(folder.string());
  std::string previous;
  if (!platform::GetCurrentFolder(&previous).ok() || !platform::SetCurrentFolder(folder.string()).ok())
    return 1;
  InitQVTPathes();

  const std::vector<servtest::Customer> customers = BenchCustomers(records);
  std::printf("reorg_bench: %d customers with position chains\n", records);
  const double fill = Seconds([&] { servtest::StoreCustomers(customers); });
  std::printf("  filling the table        %8.3f s\n", fill);

  if (!keepFolder.empty()) {
    const int written = RivoOut(SString("KD").Release(), SString("KD.RIV").Release(), 0);
    const int reorganised = FileReorg(SString("KD").Release());
    ld_shutdown();
    (void)platform::SetCurrentFolder(previous);
    return written == 0 && reorganised == kFileReorgDone ? 0 : 1;
  }

  if (fileReorgOnly) {
    double cpu = 0;
    for (int run = 0; run < 10; ++run)
      cpu += Measure([] {
               if (FileReorg(SString("KD").Release()) != kFileReorgDone)
                 std::fprintf(stderr, "FileReorg failed\n");
             }).cpu;
    std::printf("  FileReorg processor %8.3f s a run\n", cpu / 10);
    ld_shutdown();
    (void)platform::SetCurrentFolder(previous);
    fs::remove_all(folder);
    return 0;
  }

  const fs::path data = folder / "Mandant0";
  const fs::path copies = folder / "Kopie";
  fs::create_directory(copies);
  const Times copy = Best([&] {
    for (const char* file : {"QVT1KD00.REL", "QVT1KD00.IDX", "QVT1AP00.REL"})
      fs::copy_file(data / file, copies / file, fs::copy_options::overwrite_existing);
  });
  const Times rivoOut = Best([&] {
    if (RivoOut(SString("KD").Release(), SString("KD.RIV").Release(), 0) != 0)
      std::fprintf(stderr, "RivoOut failed\n");
  });
  const Times fileReorg = Best([&] {
    if (FileReorg(SString("KD").Release()) != kFileReorgDone) std::fprintf(stderr, "FileReorg failed\n");
  });
  const Times indexReorg = Best([&] {
    if (IndexReorg(SString("KD").Release()) != kIndexReorgDone) std::fprintf(stderr, "IndexReorg failed\n");
  });

  sqlite3* db = FillSqlite((folder / "bench.sqlite").string(), customers);
  const Times vacuum = Best([&] { Exec(db, "VACUUM"); });
  const Times reindex = Best([&] { Exec(db, "REINDEX"); });
  sqlite3_close(db);

  std::printf("                           elapsed  processor\n");
  auto row = [](const char* what, const Times& t) {
    std::printf("  %-24s %8.3f s %8.3f s\n", what, t.wall, t.cpu);
  };
  row("copy of the files", copy);
  row("RivoOut (its first half)", rivoOut);
  row("FileReorg", fileReorg);
  row("SQLite VACUUM", vacuum);
  row("IndexReorg", indexReorg);
  row("SQLite REINDEX", reindex);
  std::printf("  FileReorg  %6.2f x VACUUM  (processor %5.2f x)   %6.2f x copy\n",
              fileReorg.wall / vacuum.wall, fileReorg.cpu / vacuum.cpu, fileReorg.wall / copy.wall);
  std::printf("  IndexReorg %6.2f x REINDEX (processor %5.2f x)   %6.2f x copy\n",
              indexReorg.wall / reindex.wall, indexReorg.cpu / reindex.cpu,
              indexReorg.wall / copy.wall);

  ld_shutdown();
  (void)platform::SetCurrentFolder(previous);
  fs::remove_all(folder);
  return 0;
}
