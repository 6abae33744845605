// The table journal ("<base>.JNL"). Fault guarded: a writer killed in the middle of a
// transaction left the record and index files half changed for every process that kept
// the table open (index entries of earlier writes unreachable after a cut-off page split,
// a free list pointing at a slot in use); only the next exclusive open repaired them.
// Here another process, without reopening, finds the files as they were before the killed
// transaction, whichever lock it takes first, also after a process was killed while it
// rolled the transaction back; the journal's stored layout is read as documented; and
// without durable writes the journal is never synced.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tests/file_call_counters.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/files/file_system_calls.h"
#include "platform/processes/process.h"

namespace {

using tabletest::Key1;
using tabletest::Key2;

std::vector<int> JournalRange(int first, int end) {
  std::vector<int> nrs;
  for (int nr = first; nr < end; ++nr) nrs.push_back(nr);
  return nrs;
}

std::string JournalOrt(int nr) { return "Ort" + std::to_string(nr); }

// The journal beside a table's record file.
std::string JournalOf(const QVTFile& table) {
  std::string path = table.Files().RecordFilePath().GetData();
  return path.substr(0, path.size() - 3) + "JNL";
}

// args: installation folder. Inside one transaction inserts customers 100-179 (many page
// splits in both key paths), deletes customer 5, renames customer 6 (a changed key 2),
// moves customer 7 to another place and changes customer 8 three times, each time in
// another part of its record (the second change reaches beyond the part the journal holds
// from the first); then says "ready" and waits to be killed.
QVT_TEST_CHILD(journal_killed_in_transaction) {
  tabletest::Installation::UsePaths(args.at(0));
  QVTFile table;
  table.Open("AA");
  table.Locks().d_trans_on();
  for (int nr = 100; nr < 180; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
  if (table.Read(1, Key1(table, 5).data(), 0) != 0) return 2;
  table.Delete();
  if (table.Read(1, Key1(table, 6).data(), 0) != 0) return 2;
  table.Buffer().GetDBFields()[tabletest::kName] = "Umbenannt";
  table.Write();
  if (table.Read(1, Key1(table, 7).data(), 0) != 0) return 2;
  table.Buffer().GetDBFields()[tabletest::kOrt] = "Umgezogen";
  table.Write();
  for (const auto& [field, text] : {std::pair{tabletest::kOrt, "Erst"}, std::pair{tabletest::kNotiz, "Notiert"},
                                    std::pair{tabletest::kOrt, "Zuletzt ganz woanders"}}) {
    if (table.Read(1, Key1(table, 8).data(), 0) != 0) return 2;
    // A binary field takes its whole length from the text given, so the text is padded.
    const std::string padded = std::string(text) + std::string(16, '\0');
    table.Buffer().GetDBFields()[field] = padded.c_str();
    table.Write();
  }
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

// Ends its process (SIGKILL) at the third write of a record or index file.
class JournalKillAtThirdWrite : public platform::FileSystemCalls {
 public:
  int Open(const char* native_path, int flags, unsigned mode) override {
    const int file = FileSystemCalls::Open(native_path, flags, mode);
    const std::string path = native_path;
    const std::string tail = path.size() > 4 ? path.substr(path.size() - 4) : path;
    if (file >= 0 && (tail == ".REL" || tail == ".IDX")) table_files_.insert(file);
    return file;
  }
  std::int64_t WriteAt(int os_file, const void* src, std::size_t n, std::int64_t offset) override {
    if (table_files_.count(os_file) != 0 && ++writes_ == 3) std::raise(SIGKILL);
    return FileSystemCalls::WriteAt(os_file, src, n, offset);
  }

 private:
  std::set<int> table_files_;
  int writes_ = 0;
};

// args: installation folder. Opens the table, whose journal holds a killed transaction,
// and is killed in the middle of rolling it back.
QVT_TEST_CHILD(journal_killed_in_rollback) {
  tabletest::Installation::UsePaths(args.at(0));
  static JournalKillAtThirdWrite calls;
  platform::InstallFileSystemCalls(&calls);
  QVTFile table;
  table.Open("AA");
  return 0;
}

void KillInJournalTransaction(const std::string& folder) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto child = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("journal_killed_in_transaction", {folder})),
      options);
  ASSERT_TRUE(child.has_value());
  std::string line;
  ASSERT_TRUE(child->ReadOutputLine(&line));
  ASSERT_EQ(line, "ready");
  ASSERT_TRUE(child->Kill());
  ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
}

// The bytes of a file up to `end`.
std::vector<unsigned char> JournalFilePrefix(const std::string& path, std::int64_t end) {
  std::vector<unsigned char> bytes = tabletest::ReadFile(path);
  bytes.resize(static_cast<std::size_t>(end));
  return bytes;
}

// kRollBackKilled: a key read after a process that was killed while it rolled back.
enum class JournalFirstStep { kKeyRead, kWrite, kFileInfo, kRollBackKilled };

class JournalRollBack : public ::testing::TestWithParam<JournalFirstStep> {};

TEST_P(JournalRollBack, KilledTransactionIsUndoneForATableKeptOpen) {
  tabletest::Installation inst;
  QVTFile table;
  ASSERT_EQ(table.Open("AA"), 0);
  for (int nr = 0; nr < 40; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
  QVTFileInfo before;
  table.Locks().FileInfo(before);
  const std::string rel = table.Files().RecordFilePath().GetData();
  const std::string idx = table.Files().IndexFilePath().GetData();
  const std::vector<unsigned char> rel_bytes = JournalFilePrefix(rel, before.record_file.end);
  const std::vector<unsigned char> idx_bytes = JournalFilePrefix(idx, before.index_file.end);

  ASSERT_NO_FATAL_FAILURE(KillInJournalTransaction(inst.Folder()));
  if (GetParam() == JournalFirstStep::kRollBackKilled) {
    auto child = platform::ChildProcess::Start(testsupport::TiedToThisProcess(
        testsupport::ChildArgv("journal_killed_in_rollback", {inst.Folder()})));
    ASSERT_TRUE(child.has_value());
    ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
    ASSERT_EQ(child->ExitCode(), 128 + 9);
  }

  // The first step takes the index file's lock, the record file's, or only the record
  // file's: each finds the killed transaction and rolls it back before it goes on.
  switch (GetParam()) {
    case JournalFirstStep::kKeyRead:
    case JournalFirstStep::kRollBackKilled:
      ASSERT_EQ(table.Read(2, Key2(table, tabletest::NameFor(6), 6).data(), 0), 0);
      break;
    case JournalFirstStep::kWrite:
      tabletest::Insert(table, 40, tabletest::NameFor(40), JournalOrt(40));
      break;
    case JournalFirstStep::kFileInfo: {
      QVTFileInfo info;
      table.Locks().FileInfo(info);
      EXPECT_EQ(info.record_file.end, before.record_file.end);
      EXPECT_EQ(info.record_file.free_head, before.record_file.free_head);
      break;
    }
  }
  if (GetParam() != JournalFirstStep::kWrite) {
    EXPECT_EQ(JournalFilePrefix(rel, before.record_file.end), rel_bytes);
    EXPECT_EQ(JournalFilePrefix(idx, before.index_file.end), idx_bytes);
  }
  const int count = GetParam() == JournalFirstStep::kWrite ? 41 : 40;
  EXPECT_EQ(tabletest::ScanNrs(table, 1), JournalRange(0, count));
  EXPECT_EQ(tabletest::ScanNrs(table, 2).size(), static_cast<std::size_t>(count));
  for (int nr = 0; nr < count; ++nr) {
    SCOPED_TRACE(nr);
    ASSERT_EQ(table.Read(2, Key2(table, tabletest::NameFor(nr), nr).data(), 0), 0);
    EXPECT_EQ(tabletest::NrOf(table), nr);
    EXPECT_EQ(tabletest::OrtOf(table), JournalOrt(nr));
  }
  EXPECT_NE(table.Read(1, Key1(table, 100).data(), 0), 0);
  EXPECT_NE(table.Read(2, Key2(table, "Umbenannt", 6).data(), 0), 0);
  // Writing goes on, and the table needs no repair at the next exclusive open.
  for (int nr = 200; nr < 260; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
  EXPECT_EQ(tabletest::ScanNrs(table, 2).size(), static_cast<std::size_t>(count + 60));
  table.Close();
  QVTFile reorg;
  ASSERT_EQ(reorg.ReorgOpen("AA"), 0);
  EXPECT_EQ(tabletest::ScanNrs(reorg, 1).size(), static_cast<std::size_t>(count + 60));
}

INSTANTIATE_TEST_SUITE_P(FirstLock, JournalRollBack,
                         ::testing::Values(JournalFirstStep::kKeyRead, JournalFirstStep::kWrite,
                                           JournalFirstStep::kFileInfo,
                                           JournalFirstStep::kRollBackKilled));

// Ends its process (SIGKILL) at the n-th write of the index file.
class JournalKillAtIndexWrite : public platform::FileSystemCalls {
 public:
  explicit JournalKillAtIndexWrite(int n) : n_(n) {}
  int Open(const char* native_path, int flags, unsigned mode) override {
    const int file = FileSystemCalls::Open(native_path, flags, mode);
    const std::string path = native_path;
    if (file >= 0 && path.size() > 4 && path.substr(path.size() - 4) == ".IDX") index_files_.insert(file);
    return file;
  }
  std::int64_t WriteAt(int os_file, const void* src, std::size_t n, std::int64_t offset) override {
    if (index_files_.count(os_file) != 0 && ++writes_ == n_) std::raise(SIGKILL);
    return FileSystemCalls::WriteAt(os_file, src, n, offset);
  }

 private:
  std::set<int> index_files_;
  int n_;
  int writes_ = 0;
};

// args: installation folder, n. One transaction inserts customers 100-399 and deletes
// customer 5: the index pages it changes, old and new, wait in the cache until its end,
// where the directory and then the pages are written. The process is killed at the n-th
// write of the index file, in the middle of that; it returns 3 when it was not.
QVT_TEST_CHILD(journal_killed_in_commit) {
  tabletest::Installation::UsePaths(args.at(0));
  static JournalKillAtIndexWrite calls(std::stoi(args.at(1)));
  platform::InstallFileSystemCalls(&calls);  // no mapping: every write is a call
  QVTFile table;
  table.Open("AA");
  table.Locks().d_trans_on();
  for (int nr = 100; nr < 400; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
  if (table.Read(1, Key1(table, 5).data(), 0) != 0) return 2;
  table.Delete();
  table.Locks().d_trans_off();
  return 3;
}

// Fault guarded: index pages changed in a long transaction are written at its end; a
// process killed while it wrote them must leave nothing of the transaction behind.
TEST(JournalCommit, KilledWhileThePagesOfALongTransactionAreWrittenLeavesTheTableAsBefore) {
  for (int killed_at : {2, 5, 12}) {
    SCOPED_TRACE(killed_at);
    tabletest::Installation inst;
    {
      QVTFile table;
      ASSERT_EQ(table.Open("AA"), 0);
      for (int nr = 0; nr < 40; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
    }
    auto child = platform::ChildProcess::Start(testsupport::TiedToThisProcess(testsupport::ChildArgv(
        "journal_killed_in_commit", {inst.Folder(), std::to_string(killed_at)})));
    ASSERT_TRUE(child.has_value());
    ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);

    QVTFile table;
    ASSERT_EQ(table.Open("AA"), 0);
    EXPECT_EQ(tabletest::ScanNrs(table, 1), JournalRange(0, 40));
    EXPECT_EQ(tabletest::ScanNrs(table, 2).size(), 40u);
    for (int nr = 0; nr < 40; ++nr) {
      SCOPED_TRACE(nr);
      ASSERT_EQ(table.Read(2, Key2(table, tabletest::NameFor(nr), nr).data(), 0), 0);
      EXPECT_EQ(tabletest::NrOf(table), nr);
    }
    EXPECT_NE(table.Read(1, Key1(table, 100).data(), 0), 0);
    // Writing goes on, and the table needs no repair at the next exclusive open.
    for (int nr = 100; nr < 160; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
    EXPECT_EQ(tabletest::ScanNrs(table, 2).size(), 100u);
    table.Close();
    QVTFile reorg;
    ASSERT_EQ(reorg.ReorgOpen("AA"), 0);
    EXPECT_EQ(tabletest::ScanNrs(reorg, 1).size(), 100u);
  }
}

// args: installation folder, n. Another index file's pages first take the page cache
// that the process's index files share, so that the table's index keeps only its few
// buffers: one transaction that inserts customers 1000-1599 among the 400 there evicts its
// changed pages, old and new, into the file long before its end, many of them again and
// again. The process is killed at the n-th write of the index file; returns 3 when it was not.
QVT_TEST_CHILD(journal_killed_while_pages_are_evicted) {
  tabletest::Installation::UsePaths(args.at(0));
  static JournalKillAtIndexWrite calls(std::stoi(args.at(1)));
  platform::InstallFileSystemCalls(&calls);
  const std::string other = args.at(0) + "/ANDERE.PAG";
  constexpr int kLargePage = 32000;
  {
    auto* creator = new IsamFile;
    creator->IsCreate(other.c_str(), kLargePage);
    ReleaseIsamFile(creator);
  }
  IsamFile* filler = UseIsamFile(other.c_str(), FileHandle::kShareDenyNone, 1, LFile::kWriteThrough, 0);
  const std::vector<unsigned char> page(kLargePage, 0);
  SetIsamCacheBytes(std::int64_t{32} << 20);
  for (std::int64_t bytes = 0; bytes <= IsamCacheBytes(); bytes += kLargePage)
    filler->WritePage(filler->NewPage(), page.data());
  SetIsamBuffers(4);
  QVTFile table;
  table.Open("AA");
  table.Locks().d_trans_on();
  for (int i = 0; i < 600; ++i) {
    const int nr = 1000 + (i * 211) % 600;  // keys all over both key paths
    tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
  }
  table.Locks().d_trans_off();
  return 3;
}

// A long transaction in a process whose index files' shared page cache is full writes
// changed pages into the index file before its end (the journal holds their earlier bytes
// first, and keeps no copy of them in memory once it does); killed then, it leaves the
// table as before.
TEST(JournalEviction, KilledWhileALongTransactionEvictsChangedPagesLeavesTheTableAsBefore) {
  for (int killed_at : {3, 40, 250}) {
    SCOPED_TRACE(killed_at);
    tabletest::Installation inst;
    QVTFileInfo before;
    std::vector<unsigned char> idx_bytes;
    std::string idx;
    {
      QVTFile table;
      ASSERT_EQ(table.Open("AA"), 0);
      table.Locks().d_trans_on();
      for (int nr = 0; nr < 400; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
      table.Locks().d_trans_off();
      table.Locks().FileInfo(before);
      idx = table.Files().IndexFilePath().GetData();
      idx_bytes = JournalFilePrefix(idx, before.index_file.end);
    }
    auto child = platform::ChildProcess::Start(testsupport::TiedToThisProcess(testsupport::ChildArgv(
        "journal_killed_while_pages_are_evicted", {inst.Folder(), std::to_string(killed_at)})));
    ASSERT_TRUE(child.has_value());
    ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);

    QVTFile table;
    ASSERT_EQ(table.Open("AA"), 0);
    EXPECT_EQ(tabletest::ScanNrs(table, 1), JournalRange(0, 400));
    EXPECT_EQ(tabletest::ScanNrs(table, 2).size(), 400u);
    EXPECT_EQ(JournalFilePrefix(idx, before.index_file.end), idx_bytes);
    for (int nr = 0; nr < 400; nr += 7) {
      SCOPED_TRACE(nr);
      ASSERT_EQ(table.Read(2, Key2(table, tabletest::NameFor(nr), nr).data(), 0), 0);
      EXPECT_EQ(tabletest::NrOf(table), nr);
    }
    EXPECT_NE(table.Read(1, Key1(table, 1000).data(), 0), 0);
    table.Close();
    QVTFile reorg;
    ASSERT_EQ(reorg.ReorgOpen("AA"), 0);
    EXPECT_EQ(tabletest::ScanNrs(reorg, 1).size(), 400u);
  }
}

// The check of a record as docs/table_journal.md gives it, over the 64-bit little-endian
// words of the transaction number, the first 16 bytes of the record head and the record's
// bytes zero-padded to whole words: version 1 is FNV-1a over the words; version 2 runs
// FNV-1a in four lanes (word k into lane k mod 4) and then FNV-1a over the lane values.
std::uint64_t JournalDocumentedCheck(int version, std::uint64_t transaction,
                                     const unsigned char* head, std::vector<unsigned char> bytes) {
  constexpr std::uint64_t kBasis = 14695981039346656037ull;
  constexpr std::uint64_t kPrime = 1099511628211ull;
  bytes.resize((bytes.size() + 7) / 8 * 8, 0);
  std::vector<std::uint64_t> words{transaction, qvtcom::GetU64(head), qvtcom::GetU64(head + 8)};
  for (std::size_t i = 0; i < bytes.size(); i += 8) words.push_back(qvtcom::GetU64(bytes.data() + i));
  if (version == 1) {
    std::uint64_t hash = kBasis;
    for (std::uint64_t word : words) hash = (hash ^ word) * kPrime;
    return hash;
  }
  std::uint64_t lanes[4] = {kBasis, kBasis, kBasis, kBasis};
  for (std::size_t k = 0; k < words.size(); ++k) lanes[k % 4] = (lanes[k % 4] ^ words[k]) * kPrime;
  std::uint64_t hash = kBasis;
  for (std::uint64_t lane : lanes) hash = (hash ^ lane) * kPrime;
  return hash;
}

void AppendJournalRecord(std::vector<unsigned char>& journal, int version, std::uint64_t transaction,
                         int file, std::int64_t offset, const std::vector<unsigned char>& bytes,
                         bool damaged) {
  unsigned char head[24] = {};
  qvtcom::PutI32(head, file);
  qvtcom::PutI32(head + 4, static_cast<std::int32_t>(bytes.size()));
  qvtcom::PutI64(head + 8, offset);
  qvtcom::PutU64(head + 16,
                 JournalDocumentedCheck(version, transaction, head, bytes) + (damaged ? 1 : 0));
  journal.insert(journal.end(), head, head + 24);
  journal.insert(journal.end(), bytes.begin(), bytes.end());
}

// A journal that a killed writer left, made by hand, in both check versions: one this
// program writes, and one an older program may have left behind.
void RollBackHandMadeJournal(int version) {
  tabletest::Installation inst;
  QVTFile table;
  ASSERT_EQ(table.Open("AA"), 0);
  for (int nr = 0; nr < 5; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
  QVTFileInfo info;
  table.Locks().FileInfo(info);
  const auto slot = static_cast<std::size_t>(info.record_file.slot_size);
  // Slot images of customers 2 and 3 with another place: written, kept, then undone.
  std::map<int, std::int64_t> position;
  std::map<int, std::vector<unsigned char>> moved;
  for (int nr : {2, 3}) {
    ASSERT_EQ(table.Read(1, Key1(table, nr).data(), 0), 0);
    position[nr] = table.GetCurrent();
    table.Buffer().GetDBFields()[tabletest::kOrt] = "Golden";
    table.Write();
    const std::vector<unsigned char> bytes = tabletest::ReadFile(table.Files().RecordFilePath().GetData());
    moved[nr].assign(bytes.begin() + position[nr], bytes.begin() + position[nr] + static_cast<std::ptrdiff_t>(slot));
    table.Buffer().GetDBFields()[tabletest::kOrt] = JournalOrt(nr).c_str();
    table.Write();
  }
  table.Close();

  const std::uint64_t transaction = 0x0102030405060708ull;
  std::vector<unsigned char> journal(32, 0);
  std::memcpy(journal.data(), version == 1 ? "QVTJRNL1" : "QVTJRNL2", 8);
  qvtcom::PutU64(journal.data() + 8, transaction);
  qvtcom::PutI32(journal.data() + 16, 32);
  const auto rel_size = static_cast<std::int64_t>(tabletest::ReadFile(table.Files().RecordFilePath().GetData()).size());
  // The first 45 bytes again, written back last: a length of no whole number of words.
  const std::vector<unsigned char> head_of_moved(moved[2].begin(), moved[2].begin() + 45);
  AppendJournalRecord(journal, version, transaction, 1, position[2], head_of_moved, false);
  AppendJournalRecord(journal, version, transaction, 1, position[2], moved[2], false);
  AppendJournalRecord(journal, version, transaction, 1, rel_size + 4096, moved[2], false);  // behind the end
  AppendJournalRecord(journal, version, transaction, 1, position[3], moved[3], true);  // ends the list
  const std::string path = JournalOf(table);
  tabletest::WriteFile(path, journal);

  ASSERT_EQ(table.Open("AA"), 0);
  ASSERT_EQ(table.Read(1, Key1(table, 2).data(), 0), 0);
  EXPECT_EQ(tabletest::OrtOf(table), "Golden");
  ASSERT_EQ(table.Read(1, Key1(table, 3).data(), 0), 0);
  EXPECT_EQ(tabletest::OrtOf(table), JournalOrt(3));
  EXPECT_EQ(static_cast<std::int64_t>(tabletest::ReadFile(table.Files().RecordFilePath().GetData()).size()),
            rel_size);
  const std::vector<unsigned char> after = tabletest::ReadFile(path);
  ASSERT_GE(after.size(), 8u);
  EXPECT_EQ(std::vector<unsigned char>(after.begin(), after.begin() + 8),
            std::vector<unsigned char>(8, 0));
}

TEST(JournalFormat, RecordsUpToTheFirstBadCheckAreWrittenBackInsideTheirFileAndTheHeaderIsZeroed) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    RollBackHandMadeJournal(version);
  }
}

// Fails every write of the index file while armed.
class JournalIndexWriteFault : public platform::FileSystemCalls {
 public:
  int Open(const char* native_path, int flags, unsigned mode) override {
    const int file = FileSystemCalls::Open(native_path, flags, mode);
    const std::string path = native_path;
    std::lock_guard<std::mutex> lock(mutex_);
    if (file >= 0 && path.size() > 4 && path.compare(path.size() - 4, 4, ".IDX") == 0)
      index_files_.insert(file);
    return file;
  }
  std::int64_t WriteAt(int os_file, const void* src, std::size_t n, std::int64_t offset) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (armed && index_files_.count(os_file) != 0) return -5;  // EIO
    }
    return FileSystemCalls::WriteAt(os_file, src, n, offset);
  }
  bool armed = false;

 private:
  std::mutex mutex_;
  std::set<int> index_files_;
};

TEST(JournalFailedWrite, LeavesTheChangeAndTheIndexIsRepairedAtTheNextExclusiveOpen) {
  tabletest::Installation inst;
  {
    JournalIndexWriteFault fault;
    platform::ScopedFileSystemCalls installed(&fault);
    QVTFile table;
    ASSERT_EQ(table.Open("AA"), 0);
    for (int nr = 0; nr < 30; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
    fault.armed = true;
    EXPECT_THROW(tabletest::Insert(table, 30, tabletest::NameFor(30), JournalOrt(30)), QVTError);
    fault.armed = false;
    // The failed write is not rolled back: its record stays, without its keys.
    EXPECT_NE(table.Read(1, Key1(table, 30).data(), 0), 0);
    table.Close();
  }
  QVTFile table;
  ASSERT_EQ(table.Open("AA"), 0);  // nobody else has it open: repaired now
  EXPECT_EQ(tabletest::ScanNrs(table, 1), JournalRange(0, 31));
  EXPECT_EQ(tabletest::ScanNrs(table, 2).size(), 31u);
  ASSERT_EQ(table.Read(2, Key2(table, tabletest::NameFor(30), 30).data(), 0), 0);
  EXPECT_EQ(tabletest::OrtOf(table), JournalOrt(30));
}

TEST(JournalSync, OnlyDurableWritesSyncTheJournal) {
  for (const bool durable : {false, true}) {
    SCOPED_TRACE(durable);
    tabletest::Installation inst;
    qvtdb_test::SyncCounter counter;
    platform::ScopedFileSystemCalls installed(&counter);
    const bool was = qvtdb::DurableWrites();
    qvtdb::SetDurableWrites(durable);
    std::string journal;
    {
      QVTFile table;
      ASSERT_EQ(table.Open("AA"), 0);
      for (int nr = 0; nr < 50; ++nr) tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
      ASSERT_EQ(table.Read(1, Key1(table, 7).data(), 0), 0);
      table.Delete();
      journal = JournalOf(table);
    }
    qvtdb::SetDurableWrites(was);
    EXPECT_EQ(counter.SyncsOf(journal) != 0, durable);
  }
}

// Growing files are not synced either: the record and index files grow ahead of their ends
// step by step, with writes through calls and through mappings, and without durable writes
// no file is synced (a sync per growth step wrote the whole file back and cost the next
// store into every page a fault). The records are all there afterwards.
TEST(JournalSync, WithoutDurableWritesGrowingFilesAreNotSynced) {
  constexpr int kRecords = 3000;
  for (const bool mapped : {false, true}) {
    SCOPED_TRACE(mapped);
    tabletest::Installation inst;
    const bool was = qvtdb::DurableWrites();
    qvtdb::SetDurableWrites(false);
    {
      QVTFile created;  // a new table's files are made durable: not counted here
      ASSERT_EQ(created.Open("AA"), 0);
      created.Close();
    }
    qvtdb_test::SyncCounter counter(mapped);
    platform::ScopedFileSystemCalls installed(&counter);
    QVTFile table;
    ASSERT_EQ(table.Open("AA"), 0);
    for (int nr = 0; nr < kRecords; ++nr)
      tabletest::Insert(table, nr, tabletest::NameFor(nr), JournalOrt(nr));
    EXPECT_EQ(tabletest::ScanNrs(table, 1), JournalRange(0, kRecords));
    EXPECT_EQ(tabletest::ScanNrs(table, 2).size(), static_cast<std::size_t>(kRecords));
    table.Close();
    qvtdb::SetDurableWrites(was);
    // Several growth steps of at least 64 KiB each.
    EXPECT_GT(std::filesystem::file_size(inst.File("QVT1AA00.REL")), 256u * 1024u);
    EXPECT_GT(std::filesystem::file_size(inst.File("QVT1AA00.IDX")), 256u * 1024u);
    EXPECT_EQ(counter.SyncsOf("REL"), 0);
    EXPECT_EQ(counter.SyncsOf("IDX"), 0);
    EXPECT_EQ(counter.SyncsOf("JNL"), 0);
  }
}

}  // namespace
