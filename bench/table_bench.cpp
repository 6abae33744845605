// Table engine against SQLite and Berkeley DB, on one data set of customers with two keys
// (number; name + number), each engine in a fresh folder:
//   insert      N records one by one, each write its own transaction
//   lookup      N/10 random reads by the first key (at least 200,000)
//   scan key 1  all records in number order
//   scan key 2  all records in (name, number) order
// SQLite runs in WAL mode with synchronous=NORMAL, one autocommit insert per record;
// Berkeley DB uses two B-trees (records by number, numbers by name + number), once without
// an environment and once in a locking environment (DB_INIT_CDB | DB_INIT_MPOOL), as a
// multi-process user would open it. LMDB keeps the same two B-trees in one environment,
// each insert its own write transaction (without a sync at its end, as the others do none),
// each lookup in a read transaction of its own (renewed, as a reader that wants to see
// other processes' writes runs it), each scan in one read transaction.
// Usage: table_bench [records...] [--no-sqlite] [--no-writers] (default 1,000,000).
// Prints seconds, rates, the engine's system calls per operation (counted in the file-call
// seam), and the engine's times as multiples of the others. With several record counts
// each runs in turn, and a last table gives each phase's cost per record (per lookup) at
// every count as a multiple of that at the first, for the engine, Berkeley DB's locking
// environment and LMDB. --no-sqlite leaves SQLite out (its one commit per insert makes
// large counts slow). Then, unless --no-writers, for the last count:
//   writers     1, 2, 4 and 8 writer processes inserting records/10 records in all, once
//               into one shared table and once each into a table of its own: records/s
// (the bench starts itself as the writer: table_bench --writer FOLDER FIRST COUNT).
#include <db.h>
#include <lmdb.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/customer_table.h"
#include "platform/files/file_system_calls.h"
#include "platform/processes/process.h"

namespace {

struct Customer {
  int nr;
  std::string name;
  std::string ort;
};

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
  double insert = 0, lookup = 0, scan1 = 0, scan2 = 0;
  // The engine's file calls in each phase.
  std::int64_t insert_calls = 0, lookup_calls = 0, scan1_calls = 0, scan2_calls = 0;
};

// Counts every file call of the engine (reads, writes, locks, sizes, syncs).
class CountingCalls : public platform::FileSystemCalls {
 public:
  int Open(const char* p, int flags, unsigned mode) override { return ++n, FileSystemCalls::Open(p, flags, mode); }
  int Close(int f) override { return ++n, FileSystemCalls::Close(f); }
  std::int64_t ReadAt(int f, void* d, std::size_t c, std::int64_t o) override {
    return ++n, FileSystemCalls::ReadAt(f, d, c, o);
  }
  std::int64_t WriteAt(int f, const void* s, std::size_t c, std::int64_t o) override {
    return ++n, FileSystemCalls::WriteAt(f, s, c, o);
  }
  std::int64_t Size(int f) override { return ++n, FileSystemCalls::Size(f); }
  int Truncate(int f, std::int64_t s) override { return ++n, FileSystemCalls::Truncate(f, s); }
  int Sync(int f) override { return ++n, FileSystemCalls::Sync(f); }
  int SetLock(int f, platform::ByteLock l, std::int64_t o, std::int64_t len) override {
    return ++n, FileSystemCalls::SetLock(f, l, o, len);
  }
  int TestLock(int f, platform::ByteLock l, std::int64_t o, std::int64_t len) override {
    return ++n, FileSystemCalls::TestLock(f, l, o, len);
  }
  int Allocate(int f, std::int64_t s) override { return ++n, FileSystemCalls::Allocate(f, s); }
  int AllocateBlocks(int f, std::int64_t o, std::int64_t len, bool keep) override {
    return ++n, FileSystemCalls::AllocateBlocks(f, o, len, keep);
  }
  // Counting changes no result, so the engine maps its files as it does without a seam;
  // copies through a mapping are no calls.
  bool MayMap() const override { return true; }
  std::int64_t n = 0;
};

// Runs work and adds the file calls it made to *calls.
double CountedSeconds(CountingCalls& counter, std::int64_t* calls, const std::function<void()>& work) {
  const std::int64_t before = counter.n;
  const double seconds = Seconds(work);
  *calls = counter.n - before;
  return seconds;
}


[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "table_bench: %s\n", what.c_str());
  std::exit(1);
}

void Check(std::size_t got, std::size_t expected, const char* what) {
  if (got != expected) Die(std::string(what) + ": " + std::to_string(got) + " of " + std::to_string(expected));
}

// ---- This engine ----

void UseFolder(const std::filesystem::path& folder) {
  const SString path((folder.string() + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

// The customer table's definition file AA.DB in the folder.
void WriteDefinition(const std::filesystem::path& folder) {
  QVTFile design;
  demo::DescribeCustomers(design);
  design.Definition().SetNames("Kunden", "AA", "");
  design.Definition().SetIndexNodeLength(2048);
  demo::WriteDefinitionFile(design, (folder / "AA.DB").string());
}

void InsertCustomer(QVTFile& table, const Customer& c) {
  DBField* fields = table.Buffer().GetDBFields();
  table.DropCurrent();
  table.clearbuf();
  fields[1] = c.nr;
  fields[2] = c.name.c_str();
  fields[3] = c.ort.c_str();
  table.Write();
}

Figures RunEngine(const std::filesystem::path& folder, const std::vector<Customer>& data,
                  const std::vector<int>& probes) {
  UseFolder(folder);
  WriteDefinition(folder);
  CountingCalls counter;
  platform::ScopedFileSystemCalls counting(&counter);
  QVTFile table;
  table.Open("AA");
  DBField* fields = table.Buffer().GetDBFields();
  Figures f;
  f.insert = CountedSeconds(counter, &f.insert_calls, [&] {
    for (const Customer& c : data) InsertCustomer(table, c);
  });
  f.lookup = CountedSeconds(counter, &f.lookup_calls, [&] {
    std::size_t found = 0;
    for (int nr : probes) {
      table.clearbuf();
      fields[1] = nr;
      if (table.Read(1, nullptr, 0) == 0 && fields[1].GetInt() == nr) ++found;
    }
    Check(found, probes.size(), "engine lookups");
  });
  auto scan = [&](int k) {
    std::size_t n = 0;
    const char lowest[kMaxKeyLength + 1] = {};
    for (int r = table.Read(k, lowest, 0, true); r == 0; r = table.ReadNext()) ++n;
    Check(n, data.size(), "engine scan");
  };
  f.scan1 = CountedSeconds(counter, &f.scan1_calls, [&] { scan(1); });
  f.scan2 = CountedSeconds(counter, &f.scan2_calls, [&] { scan(2); });
  table.Close();
  return f;
}

// ---- SQLite ----

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) Die(error ? error : sql);
}

Figures RunSqlite(const std::filesystem::path& folder, const std::vector<Customer>& data,
                  const std::vector<int>& probes) {
  sqlite3* db = nullptr;
  if (sqlite3_open((folder / "bench.sqlite").string().c_str(), &db) != SQLITE_OK) Die("sqlite open");
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, "PRAGMA synchronous=NORMAL");
  Exec(db, "CREATE TABLE kunden(nr INTEGER NOT NULL, name TEXT NOT NULL, ort TEXT)");
  Exec(db, "CREATE UNIQUE INDEX k1 ON kunden(nr)");
  Exec(db, "CREATE INDEX k2 ON kunden(name, nr)");
  Figures f;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO kunden VALUES(?,?,?)", -1, &insert, nullptr);
  f.insert = Seconds([&] {
    for (const Customer& c : data) {
      sqlite3_bind_int(insert, 1, c.nr);
      sqlite3_bind_text(insert, 2, c.name.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, c.ort.c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(insert) != SQLITE_DONE) Die("sqlite insert");
      sqlite3_reset(insert);
    }
  });
  sqlite3_finalize(insert);
  sqlite3_stmt* lookup = nullptr;
  sqlite3_prepare_v2(db, "SELECT nr, name, ort FROM kunden WHERE nr = ?", -1, &lookup, nullptr);
  f.lookup = Seconds([&] {
    std::size_t found = 0;
    for (int nr : probes) {
      sqlite3_bind_int(lookup, 1, nr);
      if (sqlite3_step(lookup) == SQLITE_ROW && sqlite3_column_int(lookup, 0) == nr) ++found;
      sqlite3_reset(lookup);
    }
    Check(found, probes.size(), "sqlite lookups");
  });
  sqlite3_finalize(lookup);
  auto scan = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::size_t n = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      if (sqlite3_column_text(statement, 2) != nullptr) ++n;
    }
    sqlite3_finalize(statement);
    Check(n, data.size(), "sqlite scan");
  };
  f.scan1 = Seconds([&] { scan("SELECT nr, name, ort FROM kunden ORDER BY nr"); });
  f.scan2 = Seconds([&] { scan("SELECT nr, name, ort FROM kunden ORDER BY name, nr"); });
  sqlite3_close(db);
  return f;
}

// ---- Berkeley DB ----

// In an environment (env not null) the cache is the environment's.
DB* OpenBtree(DB_ENV* env, const std::filesystem::path& file) {
  DB* db = nullptr;
  if (db_create(&db, env, 0) != 0) Die("db_create");
  if (env == nullptr) db->set_cachesize(db, 0, 64 * 1024 * 1024, 1);
  const std::string name = env != nullptr ? file.filename().string() : file.string();
  if (db->open(db, nullptr, name.c_str(), nullptr, DB_BTREE, DB_CREATE, 0644) != 0)
    Die("db open");
  return db;
}

// The concurrent data store: one writer or many readers at a time, across processes.
DB_ENV* OpenLockingEnvironment(const std::filesystem::path& folder) {
  DB_ENV* env = nullptr;
  if (db_env_create(&env, 0) != 0) Die("db_env_create");
  env->set_cachesize(env, 0, 64 * 1024 * 1024, 1);
  if (env->open(env, folder.string().c_str(), DB_CREATE | DB_INIT_CDB | DB_INIT_MPOOL, 0644) != 0)
    Die("db env open");
  return env;
}

// Numbers as big-endian bytes, so the B-tree's byte order is number order.
void BigEndian(int nr, unsigned char out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(static_cast<unsigned>(nr) >> (24 - 8 * i));
}

Figures RunBdb(const std::filesystem::path& folder, const std::vector<Customer>& data,
               const std::vector<int>& probes, bool locking) {
  DB_ENV* env = locking ? OpenLockingEnvironment(folder) : nullptr;
  DB* records = OpenBtree(env, folder / "records.db");
  DB* names = OpenBtree(env, folder / "names.db");
  Figures f;
  f.insert = Seconds([&] {
    for (const Customer& c : data) {
      unsigned char nr[4];
      BigEndian(c.nr, nr);
      std::string value = c.name + '\0' + c.ort;
      DBT key{}, record{};
      key.data = nr;
      key.size = 4;
      record.data = value.data();
      record.size = static_cast<u_int32_t>(value.size());
      if (records->put(records, nullptr, &key, &record, 0) != 0) Die("db put");
      std::string nameKey = c.name + '\0' + std::string(reinterpret_cast<char*>(nr), 4);
      DBT secondary{};
      secondary.data = nameKey.data();
      secondary.size = static_cast<u_int32_t>(nameKey.size());
      if (names->put(names, nullptr, &secondary, &key, 0) != 0) Die("db put");
    }
  });
  f.lookup = Seconds([&] {
    std::size_t found = 0;
    for (int probe : probes) {
      unsigned char nr[4];
      BigEndian(probe, nr);
      DBT key{}, record{};
      key.data = nr;
      key.size = 4;
      if (records->get(records, nullptr, &key, &record, 0) == 0 && record.size > 0) ++found;
    }
    Check(found, probes.size(), "db lookups");
  });
  auto scan = [&](DB* db, bool fetch) {
    DBC* cursor = nullptr;
    db->cursor(db, nullptr, &cursor, 0);
    DBT key{}, value{};
    std::size_t n = 0;
    while (cursor->get(cursor, &key, &value, DB_NEXT) == 0) {
      if (fetch) {  // the record behind the index entry, as a keyed scan reads it
        DBT record{};
        if (records->get(records, nullptr, &value, &record, 0) != 0) Die("db scan");
      }
      ++n;
    }
    cursor->close(cursor);
    Check(n, data.size(), "db scan");
  };
  f.scan1 = Seconds([&] { scan(records, false); });
  f.scan2 = Seconds([&] { scan(names, true); });
  names->close(names, 0);
  records->close(records, 0);
  if (env != nullptr) env->close(env, 0);
  return f;
}

// ---- LMDB ----

void CheckMdb(int rc, const char* what) {
  if (rc != 0) Die(std::string(what) + ": " + mdb_strerror(rc));
}

Figures RunLmdb(const std::filesystem::path& folder, const std::vector<Customer>& data,
                const std::vector<int>& probes) {
  MDB_env* env = nullptr;
  CheckMdb(mdb_env_create(&env), "mdb_env_create");
  CheckMdb(mdb_env_set_maxdbs(env, 2), "mdb_env_set_maxdbs");
  CheckMdb(mdb_env_set_mapsize(env, std::size_t{16} << 30), "mdb_env_set_mapsize");
  CheckMdb(mdb_env_open(env, folder.string().c_str(), MDB_NOSYNC | MDB_NOMETASYNC, 0644),
           "mdb_env_open");
  MDB_dbi records = 0, names = 0;
  {
    MDB_txn* txn = nullptr;
    CheckMdb(mdb_txn_begin(env, nullptr, 0, &txn), "mdb_txn_begin");
    CheckMdb(mdb_dbi_open(txn, "records", MDB_CREATE, &records), "mdb_dbi_open");
    CheckMdb(mdb_dbi_open(txn, "names", MDB_CREATE, &names), "mdb_dbi_open");
    CheckMdb(mdb_txn_commit(txn), "mdb_txn_commit");
  }
  Figures f;
  f.insert = Seconds([&] {
    for (const Customer& c : data) {
      unsigned char nr[4];
      BigEndian(c.nr, nr);
      std::string value = c.name + '\0' + c.ort;
      std::string nameKey = c.name + '\0' + std::string(reinterpret_cast<char*>(nr), 4);
      MDB_val key{4, nr}, record{value.size(), value.data()};
      MDB_val secondary{nameKey.size(), nameKey.data()};
      MDB_txn* txn = nullptr;
      CheckMdb(mdb_txn_begin(env, nullptr, 0, &txn), "mdb_txn_begin");
      CheckMdb(mdb_put(txn, records, &key, &record, 0), "mdb_put");
      CheckMdb(mdb_put(txn, names, &secondary, &key, 0), "mdb_put");
      CheckMdb(mdb_txn_commit(txn), "mdb_txn_commit");
    }
  });
  MDB_txn* reader = nullptr;
  CheckMdb(mdb_txn_begin(env, nullptr, MDB_RDONLY, &reader), "mdb_txn_begin");
  mdb_txn_reset(reader);
  f.lookup = Seconds([&] {
    std::size_t found = 0;
    for (int probe : probes) {
      unsigned char nr[4];
      BigEndian(probe, nr);
      MDB_val key{4, nr}, record{};
      CheckMdb(mdb_txn_renew(reader), "mdb_txn_renew");
      if (mdb_get(reader, records, &key, &record) == 0 && record.mv_size > 0) ++found;
      mdb_txn_reset(reader);
    }
    Check(found, probes.size(), "lmdb lookups");
  });
  auto scan = [&](MDB_dbi dbi, bool fetch) {
    CheckMdb(mdb_txn_renew(reader), "mdb_txn_renew");
    MDB_cursor* cursor = nullptr;
    CheckMdb(mdb_cursor_open(reader, dbi, &cursor), "mdb_cursor_open");
    MDB_val key{}, value{};
    std::size_t n = 0;
    while (mdb_cursor_get(cursor, &key, &value, MDB_NEXT) == 0) {
      if (fetch) {  // the record behind the index entry, as a keyed scan reads it
        MDB_val record{};
        CheckMdb(mdb_get(reader, records, &value, &record), "lmdb scan");
      }
      ++n;
    }
    mdb_cursor_close(cursor);
    mdb_txn_reset(reader);
    Check(n, data.size(), "lmdb scan");
  };
  f.scan1 = Seconds([&] { scan(records, false); });
  f.scan2 = Seconds([&] { scan(names, true); });
  mdb_txn_abort(reader);
  mdb_env_close(env);
  return f;
}

// ---- Several writer processes ----

// The writer process: inserts customers first .. first + count - 1 into AA of the folder.
int RunWriter(const std::filesystem::path& folder, int first, int count) {
  UseFolder(folder);
  QVTFile table;
  table.Open("AA");
  for (int nr = first; nr < first + count; ++nr) {
    char name[24];
    std::snprintf(name, sizeof name, "K%06d", nr % 200000);
    InsertCustomer(table, {nr, name, "Ort " + std::to_string(nr % 977)});
  }
  table.Close();
  return 0;
}

// A folder with the definition and the created (empty) table.
void PrepareTable(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  UseFolder(folder);
  WriteDefinition(folder);
  QVTFile table;
  table.Open("AA");
  table.Close();
}

// Seconds for `writers` processes inserting `total` records in all, into one table or
// each into its own.
double RunWriters(const std::string& self, const std::filesystem::path& base, int writers,
                  int total, bool shared) {
  const int each = total / writers;
  std::vector<std::filesystem::path> folders;
  for (int w = 0; w < (shared ? 1 : writers); ++w) {
    folders.push_back(base / ((shared ? "one-" : "own-") + std::to_string(writers) + "-" +
                              std::to_string(w)));
    PrepareTable(folders.back());
  }
  std::vector<platform::ChildProcess> children;
  const double seconds = Seconds([&] {
    for (int w = 0; w < writers; ++w) {
      const std::filesystem::path& folder = folders[shared ? 0 : static_cast<std::size_t>(w)];
      auto child = platform::ChildProcess::Start(
          {self, "--writer", folder.string(), std::to_string(w * each), std::to_string(each)});
      if (!child) Die("cannot start a writer");
      children.push_back(std::move(*child));
    }
    for (platform::ChildProcess& child : children) {
      if (child.Wait() != platform::WaitResult::kSignalled || child.ExitCode() != 0)
        Die("a writer failed");
    }
  });
  return seconds;
}

void Print(const char* what, std::size_t n, double engine, std::int64_t calls, double sqlite,
           double bdb, double bdbLocking, double lmdb) {
  // SQLite's time is 0 when it was left out.
  char sqliteText[64] = "sqlite  (left out)";
  if (sqlite > 0)
    std::snprintf(sqliteText, sizeof sqliteText, "sqlite %7.2f s (engine/sqlite %5.2f)", sqlite,
                  engine / sqlite);
  std::printf("%-11s %9zu  engine %7.2f s %9.0f/s %5.1f calls/op | %s | bdb %7.2f s"
              " | bdb locking %7.2f s | lmdb %7.2f s | engine/bdb %6.2f"
              "  engine/bdb-locking %6.2f  engine/lmdb %6.2f\n",
              what, n, engine, n / engine, static_cast<double>(calls) / static_cast<double>(n),
              sqliteText, bdb, bdbLocking, lmdb, engine / bdb, engine / bdbLocking, engine / lmdb);
}

// The figures of one record count.
struct Round {
  int n = 0;
  std::size_t lookups = 0;
  Figures engine, sqlite, bdb, locking, lmdb;
};

Round RunRound(const std::filesystem::path& base, int n, bool withSqlite) {
  std::mt19937 random(12345);
  std::vector<Customer> data(static_cast<std::size_t>(n));
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), random);
  for (int i = 0; i < n; ++i) {
    const int nr = order[static_cast<std::size_t>(i)];
    char name[24];
    std::snprintf(name, sizeof name, "K%06d", static_cast<int>(random() % 200000));
    data[static_cast<std::size_t>(i)] = {nr, name, "Ort " + std::to_string(nr % 977)};
  }
  // At least 200,000 lookups, so that even a small table times them to a few per cent.
  std::vector<int> probes(static_cast<std::size_t>(std::max(200000, n / 10)));
  for (int& probe : probes) probe = static_cast<int>(random() % static_cast<unsigned>(n));

  const std::filesystem::path folder = base / std::to_string(n);
  for (const char* peer : {"engine", "sqlite", "bdb", "bdb-locking", "lmdb"})
    std::filesystem::create_directories(folder / peer);
  std::printf("table_bench: %d records with two keys, %zu lookups, in %s\n", n, probes.size(),
              folder.string().c_str());
  std::fflush(stdout);
  Round round;
  round.n = n;
  round.lookups = probes.size();
  round.engine = RunEngine(folder / "engine", data, probes);
  if (withSqlite) round.sqlite = RunSqlite(folder / "sqlite", data, probes);
  round.bdb = RunBdb(folder / "bdb", data, probes, false);
  round.locking = RunBdb(folder / "bdb-locking", data, probes, true);
  round.lmdb = RunLmdb(folder / "lmdb", data, probes);
  const Figures& e = round.engine;
  const Figures& q = round.sqlite;
  const Figures& b = round.bdb;
  const Figures& l = round.locking;
  const Figures& m = round.lmdb;
  Print("insert", data.size(), e.insert, e.insert_calls, q.insert, b.insert, l.insert, m.insert);
  Print("lookup", probes.size(), e.lookup, e.lookup_calls, q.lookup, b.lookup, l.lookup, m.lookup);
  Print("scan key 1", data.size(), e.scan1, e.scan1_calls, q.scan1, b.scan1, l.scan1, m.scan1);
  Print("scan key 2", data.size(), e.scan2, e.scan2_calls, q.scan2, b.scan2, l.scan2, m.scan2);
  std::fflush(stdout);
  std::filesystem::remove_all(folder);
  return round;
}

// Each phase's cost per record at every count as a multiple of that at the first count.
void PrintGrowth(const std::vector<Round>& rounds) {
  const Round& first = rounds.front();
  std::printf("cost per record (per lookup) as a multiple of that at %d records:\n", first.n);
  struct Phase {
    const char* name;
    double Figures::*seconds;
    bool perLookup;
  };
  const Phase phases[] = {{"insert", &Figures::insert, false},
                          {"lookup", &Figures::lookup, true},
                          {"scan key 1", &Figures::scan1, false},
                          {"scan key 2", &Figures::scan2, false}};
  for (const Round& round : rounds) {
    for (const Phase& phase : phases) {
      const auto perRecord = [&](const Round& r, const Figures& f) {
        const double count = phase.perLookup ? static_cast<double>(r.lookups) : r.n;
        return f.*phase.seconds / count;
      };
      const auto growth = [&](const Figures Round::*peer) {
        return perRecord(round, round.*peer) / perRecord(first, first.*peer);
      };
      std::printf("%9d %-11s engine %5.2f (%6.2f us) | bdb locking %5.2f (%6.2f us) | lmdb %5.2f (%6.2f us)\n",
                  round.n, phase.name, growth(&Round::engine), perRecord(round, round.engine) * 1e6,
                  growth(&Round::locking), perRecord(round, round.locking) * 1e6,
                  growth(&Round::lmdb), perRecord(round, round.lmdb) * 1e6);
    }
  }
}

}  // namespace

int ParseCount(const char* text) {
  int value = 0;
  const char* end = text + std::strlen(text);
  if (std::from_chars(text, end, value).ec != std::errc() || value < 0) Die("bad number");
  return value;
}

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--writer") == 0)
    return RunWriter(argv[2], ParseCount(argv[3]), ParseCount(argv[4]));
  const std::string self = std::filesystem::absolute(argv[0]).string();
  std::vector<int> counts;
  bool withSqlite = true;
  bool withWriters = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-sqlite") == 0) {
      withSqlite = false;
    } else if (std::strcmp(argv[i], "--no-writers") == 0) {
      withWriters = false;
    } else {
      const char* end = argv[i] + std::strlen(argv[i]);
      int n = 0;
      if (std::from_chars(argv[i], end, n).ec != std::errc() || n < 1)
        Die("usage: table_bench [records...] [--no-sqlite] [--no-writers]");
      counts.push_back(n);
    }
  }
  if (counts.empty()) counts.push_back(1000000);

  const auto base = std::filesystem::temp_directory_path() /
                    ("qvt-table-bench-" + std::to_string(std::random_device()()));
  std::vector<Round> rounds;
  for (int n : counts) rounds.push_back(RunRound(base, n, withSqlite));
  if (rounds.size() > 1) PrintGrowth(rounds);
  if (withWriters) {
    const int total = std::max(8, counts.back() / 10);
    for (int writers : {1, 2, 4, 8}) {
      const double one = RunWriters(self, base / "writers", writers, total, true);
      const double own = RunWriters(self, base / "writers", writers, total, false);
      std::printf("writers %d   %d records: one table %10.0f/s | a table each %10.0f/s\n", writers,
                  total / writers * writers, (total / writers * writers) / one,
                  (total / writers * writers) / own);
    }
  }
  std::filesystem::remove_all(base);
  return 0;
}
