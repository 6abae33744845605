// Inserts in one long transaction against inserts one per transaction, in the table engine
// and in SQLite, on the customer table with two keys (number; name + number):
//   engine each    N inserts, each write its own transaction
//   engine one     N inserts inside one transaction (d_trans_on .. d_trans_off, as the
//                  script statements DBTRANSON# and DBTRANSOFF# run them)
//   engine onto    N inserts inside one transaction into a table holding N records already
//   sqlite each    N autocommit inserts (WAL, synchronous=NORMAL)
//   sqlite one     N inserts inside BEGIN ... COMMIT
//   sqlite full    the same with synchronous=FULL: its COMMIT, as the engine's transaction
//                  end, returns once the disk holds the transaction
//   script one     N inserts inside one transaction from a DURVO program (DBTRANSON#, a FOR
//                  loop of DBCLEAR#, field assignments and DBWRITE#, DBTRANSOFF#), compiled by
//                  dvc and run by dvr as a person runs it
//   python one     the same loop in a python3 program over its sqlite3 module, in BEGIN ...
//                  COMMIT (the peer as a script meets it), run by the system's python
//                  (/usr/bin/python3, or --python PROGRAM): a python first on the path may
//                  be a slower build of its own
// Usage: transaction_bench [records] [--engine-only] [--long-only] [--script-only]
// [--three-keys] [--bin FOLDER] [--python PROGRAM] (default 100,000 records; --bin names
// the folder of dvc and dvr, by default this program's; --three-keys gives both sides a third key, place + number,
// so that each insert changes three key paths). Prints elapsed seconds, rates and the ratios, and the processor seconds beside
// them (on a machine that others share they vary less than the elapsed ones); the long
// transactions of both run three times, taking turns, and each shows its best run. Beside
// each long transaction stands the process's peak resident memory while it ran (the peak
// is set back before each run), and how far its heap (anonymous memory) rose by the run's
// end: a long transaction's memory should stay bounded by what its journal needs, not
// grow with the table. The peak also counts the pages of the table's files that the
// engine writes through mappings (the system's file cache, which it can take back); heap
// freed by an earlier run and used again does not count as grown (SQLite, run after the
// engine, mostly shows none). The script's and python's lines give the peak resident
// memory of each process's program, file pages it maps included (0 where the system
// allows no tracing, by which it is read).
// --engine-only skips SQLite and the scripts (for profiling the engine alone), --long-only
// the inserts one per transaction, --script-only all but the scripts.
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <fstream>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/customer_table.h"

namespace {

struct Customer {
  int nr;
  std::string name;
  std::string ort;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "transaction_bench: %s\n", what.c_str());
  std::exit(1);
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Processor seconds of the last piece of work that Seconds measured.
double lastCpuSeconds = 0;

double Seconds(const std::function<void()>& work) {
  const double cpu = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  work();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  lastCpuSeconds = ProcessCpuSeconds() - cpu;
  return seconds;
}

// A field of /proc/self/status in MB (0 when not known).
double StatusMb(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::size_t length = std::strlen(field);
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, length, field) == 0) return std::strtod(line.c_str() + length, nullptr) / 1024.0;
  }
  return 0;
}

// The resident memory when the peak was last set back, and its anonymous part (the heap,
// as against pages of mapped files, which the system may take back at any time).
double residentAtReset = 0;
double anonymousAtReset = 0;

// The process's peak resident memory is set back to what it holds now (Linux: "5" into
// clear_refs), so that the next peak read is that of the work in between.
void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
  residentAtReset = StatusMb("VmRSS:");
  anonymousAtReset = StatusMb("RssAnon:");
}

// How far the resident memory rose above its level at the last ResetPeakMemory, in MB.
double PeakMemoryMb() { return std::max(0.0, StatusMb("VmHWM:") - residentAtReset); }
// How far the anonymous memory rose since the last ResetPeakMemory, in MB.
double AnonymousGrowthMb() { return std::max(0.0, StatusMb("RssAnon:") - anonymousAtReset); }

// Elapsed and processor seconds of one run, and the peak memory while it ran.
struct Times {
  double wall = 0;
  double cpu = 0;
  double peak_mb = 0;
  double anonymous_mb = 0;  // the heap's growth at the end of the run
};

// The best of two runs' times: what others on the machine add to a run is left out as far
// as it can be. Memory does not depend on the machine's load: the larger peak stays.
Times Best(const Times& a, const Times& b) {
  return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu), std::max(a.peak_mb, b.peak_mb),
          std::max(a.anonymous_mb, b.anonymous_mb)};
}
constexpr int kLongRuns = 3;

// The keys of the table on both sides: 2 (number; name + number) or 3 (and place + number).
int keyCount = 2;

// ---- This engine ----

void UseFolder(const std::filesystem::path& folder) {
  const SString path((folder.string() + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

void WriteDefinition(const std::filesystem::path& folder) {
  QVTFile design;
  demo::DescribeCustomers(design);
  design.Definition().SetNames("Kunden", "AA", "");
  design.Definition().SetIndexNodeLength(2048);
  if (keyCount == 3) {
    TableKeys& keys = design.Keys();
    keys.AllocKeys(3);
    keys.Key(1).Alloc(1, 0);
    keys.Key(1).SetFieldNumber(0, demo::kCustomerNr);
    keys.Key(1).SetKeyLength(8);
    keys.Key(2).Alloc(2, 0);
    keys.Key(2).SetFieldNumber(0, demo::kCustomerName);
    keys.Key(2).SetFieldNumber(1, demo::kCustomerNr);
    keys.Key(2).SetKeyLength(28);
    keys.Key(3).Alloc(2, 0);
    keys.Key(3).SetFieldNumber(0, demo::kCustomerOrt);
    keys.Key(3).SetFieldNumber(1, demo::kCustomerNr);
    keys.Key(3).SetKeyLength(28);
  }
  demo::WriteDefinitionFile(design, (folder / "AA.DB").string());
}

void InsertCustomer(QVTFile& table, const Customer& c) {
  DBField* fields = table.Buffer().GetDBFields();
  table.DropCurrent();
  table.clearbuf();
  fields[1] = c.nr;
  fields[2] = c.name.c_str();
  fields[3] = c.ort.c_str();
  if (table.Write() != 0) Die("engine insert");
}

// Named functions, so that a profiler can count each alone
// (valgrind --tool=callgrind --toggle-collect='*InsertsInOneTransaction*').
__attribute__((noinline)) void EngineInsertsEachOwnTransaction(QVTFile& table,
                                                               const std::vector<Customer>& data) {
  for (const Customer& c : data) InsertCustomer(table, c);
}

__attribute__((noinline)) void EngineInsertsInOneTransaction(QVTFile& table,
                                                             const std::vector<Customer>& data) {
  table.Locks().d_trans_on();
  for (const Customer& c : data) InsertCustomer(table, c);
  table.Locks().d_trans_off();
}

// With `existing`, the table first holds those records (inserted in one transaction,
// not timed): the transaction then changes pages that were there before it began.
Times RunEngine(const std::filesystem::path& folder, const std::vector<Customer>& data,
                bool oneTransaction, const std::vector<Customer>& existing = {}) {
  std::filesystem::create_directories(folder);
  UseFolder(folder);
  WriteDefinition(folder);
  QVTFile table;
  if (table.Open("AA") != 0) Die("engine open");
  if (!existing.empty()) EngineInsertsInOneTransaction(table, existing);
  ResetPeakMemory();
  const double seconds = Seconds([&] {
    if (oneTransaction)
      EngineInsertsInOneTransaction(table, data);
    else
      EngineInsertsEachOwnTransaction(table, data);
  });
  const double cpu = lastCpuSeconds;
  const double peak = PeakMemoryMb();
  const double anonymous = AnonymousGrowthMb();
  table.Close();
  return {seconds, cpu, peak, anonymous};
}

// ---- SQLite ----

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) Die(error ? error : sql);
}

void InsertCustomer(sqlite3_stmt* insert, const Customer& c) {
  sqlite3_bind_int(insert, 1, c.nr);
  sqlite3_bind_text(insert, 2, c.name.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(insert, 3, c.ort.c_str(), -1, SQLITE_STATIC);
  if (sqlite3_step(insert) != SQLITE_DONE) Die("sqlite insert");
  sqlite3_reset(insert);
}

__attribute__((noinline)) void SqliteInsertsEachOwnTransaction(sqlite3_stmt* insert,
                                                               const std::vector<Customer>& data) {
  for (const Customer& c : data) InsertCustomer(insert, c);
}

__attribute__((noinline)) void SqliteInsertsInOneTransaction(sqlite3* db, sqlite3_stmt* insert,
                                                             const std::vector<Customer>& data) {
  Exec(db, "BEGIN");
  for (const Customer& c : data) InsertCustomer(insert, c);
  Exec(db, "COMMIT");
}

// `durable`: synchronous=FULL, so that COMMIT waits until the disk has the transaction, as
// the engine's transaction end does; NORMAL lets a WAL commit return before that.
Times RunSqlite(const std::filesystem::path& folder, const std::vector<Customer>& data,
                bool oneTransaction, bool durable = false) {
  std::filesystem::create_directories(folder);
  sqlite3* db = nullptr;
  if (sqlite3_open((folder / "bench.sqlite").string().c_str(), &db) != SQLITE_OK) Die("sqlite open");
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  Exec(db, "CREATE TABLE kunden(nr INTEGER NOT NULL, name TEXT NOT NULL, ort TEXT)");
  Exec(db, "CREATE UNIQUE INDEX k1 ON kunden(nr)");
  Exec(db, "CREATE INDEX k2 ON kunden(name, nr)");
  if (keyCount == 3) Exec(db, "CREATE INDEX k3 ON kunden(ort, nr)");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO kunden VALUES(?,?,?)", -1, &insert, nullptr);
  ResetPeakMemory();
  const double seconds = Seconds([&] {
    if (oneTransaction)
      SqliteInsertsInOneTransaction(db, insert, data);
    else
      SqliteInsertsEachOwnTransaction(insert, data);
  });
  const double cpu = lastCpuSeconds;
  const double peak = PeakMemoryMb();
  const double anonymous = AnonymousGrowthMb();
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return {seconds, cpu, peak, anonymous};
}


// ---- Scripts: a DURVO program through dvc and dvr, a python3 program over sqlite3 ----

// Both programs insert the same records: numbers 0 .. N-1 in a scattered order (steps of
// 7919, a prime not dividing N), names "K" and a number below 200,000, places "Ort " and a
// number below 977.
std::string DurvoInserts(int n) {
  return "RECORD KUNDE { DBFIELD & NR; DBFIELD & NAME; DBFIELD & ORT; };\n"
         "KUNDE K;\n"
         "INT H;\n"
         "INT MacMain() {\n"
         "  INT I; INT N; INT NR; INT M; INT O;\n"
         "  N = " + std::to_string(n) + ";\n"
         "  DBOPEN# H, \"AA\", K;\n"
         "  DBTRANSON# H;\n"
         "  FOR (I = 0; I < N; I = I + 1) {\n"
         "    NR = NR + 7919; WHILE (NR >= N) NR = NR - N;\n"
         "    M = M + 104729; IF (M >= 200000) M = M - 200000;\n"
         "    O = O + 1; IF (O == 977) O = 0;\n"
         "    DBCLEAR# H;\n"
         "    K.NR = NR;\n"
         "    K.NAME = \"K\" + ITOS(M);\n"
         "    K.ORT = \"Ort \" + ITOS(O);\n"
         "    DBWRITE# H;\n"
         "    IF (DBERR(H) != 0) RETURN 1;\n"
         "  }\n"
         "  DBTRANSOFF# H;\n"
         "  DBCLOSE# H;\n"
         "  RETURN 0;\n"
         "}\n";
}

std::string PythonInserts(int n) {
  return "import sqlite3\n"
         "n = " + std::to_string(n) + "\n"
         "db = sqlite3.connect('bench.sqlite', isolation_level=None)\n"
         "db.execute('PRAGMA journal_mode=WAL')\n"
         "db.execute('PRAGMA synchronous=NORMAL')\n"
         "db.execute('CREATE TABLE kunden(nr INTEGER NOT NULL, name TEXT NOT NULL, ort TEXT)')\n"
         "db.execute('CREATE UNIQUE INDEX k1 ON kunden(nr)')\n"
         "db.execute('CREATE INDEX k2 ON kunden(name, nr)')\n" +
         std::string(keyCount == 3 ? "db.execute('CREATE INDEX k3 ON kunden(ort, nr)')\n" : "") +
         "db.execute('BEGIN')\n"
         "nr = m = o = 0\n"
         "for i in range(n):\n"
         "    nr += 7919\n"
         "    while nr >= n: nr -= n\n"
         "    m += 104729\n"
         "    if m >= 200000: m -= 200000\n"
         "    o += 1\n"
         "    if o == 977: o = 0\n"
         "    db.execute('INSERT INTO kunden VALUES(?,?,?)', (nr, 'K' + str(m), 'Ort ' + str(o)))\n"
         "db.execute('COMMIT')\n"
         "db.close()\n";
}

// The peak resident memory of a stopped process's present program, in MB (0 when not known).
double PeakOfProcessMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 6, "VmHWM:") == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

// Runs `argv` in `folder` to its end, its output thrown away: its elapsed and processor
// seconds and the peak resident memory of the program it ran. That peak is read when the
// child stops at its exit (it is traced for that stop alone): the child's own peak as the
// kernel reports it to wait4 would count this large process's pages, which the child
// holds between fork and exec. wall < 0 when it failed.
Times RunProcess(const std::filesystem::path& folder, const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0) raise(SIGSTOP);
    std::vector<char*> args;
    for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (child < 0) return {-1, 0, 0, 0};
  int status = 0;
  rusage usage{};
  double peak = 0;
  for (;;) {
    if (wait4(child, &status, 0, &usage) != child) return {-1, 0, 0, 0};
    if (!WIFSTOPPED(status)) break;
    int deliver = 0;
    if (WSTOPSIG(status) == SIGSTOP && peak == 0) {
      ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = std::max(peak, PeakOfProcessMb(child));
    } else if (WSTOPSIG(status) != SIGTRAP) {
      deliver = WSTOPSIG(status);  // a signal of its own, not the stop after exec
    }
    ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, 0, 0, 0};
  return {wall, seconds(usage.ru_utime) + seconds(usage.ru_stime), peak, 0};
}

Times RunDurvo(const std::filesystem::path& folder, const std::string& bin, int n) {
  std::filesystem::create_directories(folder);
  WriteDefinition(folder);
  std::ofstream(folder / "INSERTS.dv") << DurvoInserts(n);
  if (RunProcess(folder, {bin + "/dvc", "/NS", "INSERTS.dv"}).wall < 0) Die("dvc INSERTS.dv failed");
  const Times run = RunProcess(folder, {bin + "/dvr", "INSERTS"});
  if (run.wall < 0) Die("dvr INSERTS failed");
  return run;
}

// The python that runs the peer program.
std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";

Times RunPython(const std::filesystem::path& folder, int n) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "inserts.py") << PythonInserts(n);
  return RunProcess(folder, {python, "inserts.py"});
}

// The engine's and SQLite's inserts inside this process.
void RunInProcess(const std::filesystem::path& base, const std::vector<Customer>& data, int n,
                  bool engineOnly, bool longOnly) {
  const Times engineEach = longOnly ? Times{} : RunEngine(base / "engine-each", data, false);
  // The long transactions of the engine and of SQLite take turns, so that a busy spell of
  // the machine does not fall on one side alone.
  Times engineOne{1e9, 1e9};
  Times sqliteOne{1e9, 1e9};
  Times sqliteDurable{1e9, 1e9};
  for (int run = 0; run < kLongRuns; ++run) {
    const std::string suffix = "-" + std::to_string(run);
    engineOne = Best(engineOne, RunEngine(base / ("engine-one" + suffix), data, true));
    if (engineOnly) continue;
    sqliteOne = Best(sqliteOne, RunSqlite(base / ("sqlite-one" + suffix), data, true));
    sqliteDurable = Best(sqliteDurable, RunSqlite(base / ("sqlite-full" + suffix), data, true, true));
  }
  // The same inserts into a table that holds as many records already (numbers above them).
  std::vector<Customer> existing = data;
  for (Customer& c : existing) c.nr += n;
  const Times engineOneOnto = RunEngine(base / "engine-one-onto", data, true, existing);
  const double perRecord = 1e6 / n;
  if (!longOnly) {
    std::printf("engine each %8.3f s %9.0f/s %6.2f us/insert (processor %6.3f s)\n", engineEach.wall,
                n / engineEach.wall, engineEach.wall * perRecord, engineEach.cpu);
  }
  std::printf("engine one  %8.3f s %9.0f/s %6.2f us/insert (processor %6.3f s, memory peak +%6.1f MB, "
              "heap +%6.1f MB)\n",
              engineOne.wall, n / engineOne.wall, engineOne.wall * perRecord, engineOne.cpu, engineOne.peak_mb,
              engineOne.anonymous_mb);
  std::printf("engine one onto %d records %8.3f s %9.0f/s %6.2f us/insert (processor %6.3f s, "
              "memory peak +%6.1f MB, heap +%6.1f MB)\n",
              n, engineOneOnto.wall, n / engineOneOnto.wall, engineOneOnto.wall * perRecord,
              engineOneOnto.cpu, engineOneOnto.peak_mb, engineOneOnto.anonymous_mb);
  if (!engineOnly) {
    if (!longOnly) {
      const Times sqliteEach = RunSqlite(base / "sqlite-each", data, false);
      std::printf("sqlite each %8.3f s %9.0f/s (processor %6.3f s) | engine/sqlite %5.2f (processor %5.2f)\n",
                  sqliteEach.wall, n / sqliteEach.wall, sqliteEach.cpu, engineEach.wall / sqliteEach.wall,
                  engineEach.cpu / sqliteEach.cpu);
    }
    std::printf("sqlite one  %8.3f s %9.0f/s (processor %6.3f s, memory peak +%6.1f MB, heap +%6.1f MB) | "
                "engine/sqlite %5.2f (processor %5.2f)\n",
                sqliteOne.wall, n / sqliteOne.wall, sqliteOne.cpu, sqliteOne.peak_mb, sqliteOne.anonymous_mb,
                engineOne.wall / sqliteOne.wall, engineOne.cpu / sqliteOne.cpu);
    std::printf("sqlite full %8.3f s %9.0f/s (processor %6.3f s, synchronous=FULL: COMMIT waits for the disk "
                "as the engine's does) | engine/sqlite %5.2f (processor %5.2f)\n",
                sqliteDurable.wall, n / sqliteDurable.wall, sqliteDurable.cpu, engineOne.wall / sqliteDurable.wall,
                engineOne.cpu / sqliteDurable.cpu);
  }
}

// The DURVO program through dvr beside the python3 program over sqlite3, taking turns;
// each shows its best run.
void RunScripts(const std::filesystem::path& base, const std::string& bin, int n) {
  Times script{1e9, 1e9};
  Times peer{1e9, 1e9};
  bool havePython = true;
  for (int run = 0; run < kLongRuns; ++run) {
    const std::string suffix = "-" + std::to_string(run);
    script = Best(script, RunDurvo(base / ("script-one" + suffix), bin, n));
    if (havePython) {
      const Times once = RunPython(base / ("python-one" + suffix), n);
      havePython = once.wall >= 0;
      if (havePython) peer = Best(peer, once);
    }
  }
  std::printf("script one  %8.3f s %9.0f/s (processor %6.3f s, process peak %6.1f MB)  dvr\n", script.wall,
              n / script.wall, script.cpu, script.peak_mb);
  if (!havePython) {
    std::printf("python one  (python3 with its sqlite3 module did not run: skipped)\n");
    return;
  }
  std::printf("python one  %8.3f s %9.0f/s (processor %6.3f s, process peak %6.1f MB) | "
              "script/python %5.2f (processor %5.2f)  %s\n",
              peer.wall, n / peer.wall, peer.cpu, peer.peak_mb, script.wall / peer.wall,
              script.cpu / peer.cpu, python.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int n = 100000;
  bool engineOnly = false;
  bool longOnly = false;
  bool scriptOnly = false;
  std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  const char* usage =
      "usage: transaction_bench [records] [--engine-only] [--long-only] [--script-only] [--three-keys] "
      "[--bin FOLDER] [--python PROGRAM]";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--engine-only") == 0) {
      engineOnly = true;
    } else if (std::strcmp(argv[i], "--long-only") == 0) {
      longOnly = true;
    } else if (std::strcmp(argv[i], "--script-only") == 0) {
      scriptOnly = true;
    } else if (std::strcmp(argv[i], "--three-keys") == 0) {
      keyCount = 3;
    } else if (std::strcmp(argv[i], "--bin") == 0 && i + 1 < argc) {
      bin = std::filesystem::absolute(argv[++i]).string();
    } else if (std::strcmp(argv[i], "--python") == 0 && i + 1 < argc) {
      python = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("%s\n", usage);
      return 0;
    } else {
      const char* end = argv[i] + std::strlen(argv[i]);
      if (std::from_chars(argv[i], end, n).ec != std::errc() || n < 1) Die(usage);
    }
  }
  std::mt19937 random(12345);
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), random);
  std::vector<Customer> data(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int nr = order[static_cast<std::size_t>(i)];
    char name[24];
    std::snprintf(name, sizeof name, "K%06d", static_cast<int>(random() % 200000));
    data[static_cast<std::size_t>(i)] = {nr, name, "Ort " + std::to_string(nr % 977)};
  }
  const auto base = std::filesystem::temp_directory_path() /
                    ("qvt-transaction-bench-" + std::to_string(std::random_device()()));
  std::printf("transaction_bench: %d inserts with %s keys, in %s\n", n, keyCount == 3 ? "three" : "two",
              base.string().c_str());
  if (!scriptOnly) RunInProcess(base, data, n, engineOnly, longOnly);
  if (!engineOnly) RunScripts(base, bin, n);
  std::filesystem::remove_all(base);
  return 0;
}
