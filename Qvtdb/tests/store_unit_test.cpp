// StoreUnit on local files and through a table server, in the cases a store meets in a
// living process: a unit ended without its commit takes its changes back; a table closed
// inside the unit, or whose table object is freed there, or that is opened and changed
// again after its close, commits or is taken back with the unit; and a second table
// object of the same table open beside the first in one unit is refused instead of
// waiting for the locks its own thread holds; a store killed at each of its file changes
// while its second table's object was freed and the table opened and changed again finds
// both tables changed or neither; an installation whose data folder is named in Windows
// form keeps the store's commit record beside its tables, where the next open finds it
// after a kill that came between the commit record and the journals' end. (A killed store of a document: the store tests of
// Qvt/app/documents/tests.)
#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/store_unit.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "platform/files/file_system_calls.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"
#include "testsupport/table_mode.h"

namespace {

using tabletest::Insert;
using tabletest::Key1;

// The NRs along key 1, read by a table object of its own.
std::vector<int> StoredNrs(const char* name) {
  QVTFile table;
  table.Open(name);
  return tabletest::ScanNrs(table, 1);
}

class StoreUnitTable : public ::testing::TestWithParam<tabletest::TableMode> {
 protected:
  void SetUp() override {
    ASSERT_EQ(table_.Open("AA"), 0);
    Insert(table_, 1, "Eins", "Ort1");
  }
  static std::vector<int> Stored(const char* name = "AA") { return StoredNrs(name); }
  void Change() {
    Insert(table_, 2, "Zwei", "Ort2");
    ASSERT_EQ(table_.Read(1, Key1(table_, 1).data(), 0), 0);
    table_.Delete();
  }

  tabletest::Installation inst_;
  tabletest::TableModeSession mode_{GetParam(), inst_.Folder()};
  QVTFile table_;
};

INSTANTIATE_TEST_SUITE_P(Modes, StoreUnitTable,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(StoreUnitTable, ACommittedUnitKeepsItsChangesAndOneEndedWithoutItTakesThemBack) {
  {
    qvtdb::StoreUnit unit;
    ASSERT_NO_FATAL_FAILURE(Change());
  }
  EXPECT_EQ(Stored(), (std::vector<int>{1}));
  // The table object goes on with the table as it is again.
  EXPECT_EQ(tabletest::ScanNrs(table_, 1), (std::vector<int>{1}));
  {
    qvtdb::StoreUnit unit;
    ASSERT_NO_FATAL_FAILURE(Change());
    unit.Commit();
  }
  EXPECT_EQ(Stored(), (std::vector<int>{2}));
}

// A second table "AB" beside the unit's "AA": changed through a table object of its own
// that leaves the unit before it ends, in each way a script's or a host's table can.
TEST_P(StoreUnitTable, ATableThatLeavesTheUnitBeforeItEndsCommitsOrIsTakenBackWithIt) {
  std::filesystem::copy_file(inst_.File("AA.DB"), inst_.File("AB.DB"));
  enum class Leaves { kClosed, kFreed, kClosedReopenedAndChanged, kReopenedByAnotherObject };
  struct Case {
    const char* what;
    Leaves leaves;
    bool commit;
  };
  const Case cases[] = {
      {"closed, committed", Leaves::kClosed, true},
      {"closed, not committed", Leaves::kClosed, false},
      {"freed, committed", Leaves::kFreed, true},
      {"freed, not committed", Leaves::kFreed, false},
      {"opened again and changed, committed", Leaves::kClosedReopenedAndChanged, true},
      {"opened again and changed, not committed", Leaves::kClosedReopenedAndChanged, false},
      {"taken over by a new object, committed", Leaves::kReopenedByAnotherObject, true},
      {"taken over by a new object, not committed", Leaves::kReopenedByAnotherObject, false},
  };
  std::vector<int> inAA{1};
  std::vector<int> inAB;
  int nr = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> added = c.leaves == Leaves::kClosedReopenedAndChanged ||
                                           c.leaves == Leaves::kReopenedByAnotherObject
                                       ? std::vector<int>{nr, nr + 1}
                                       : std::vector<int>{nr};
    {
      qvtdb::StoreUnit unit;
      Insert(table_, nr, "Kopf", "Ort");
      auto other = std::make_unique<QVTFile>();
      ASSERT_EQ(other->Open("AB"), 0);
      Insert(*other, nr, "Buchung", "Ort");
      switch (c.leaves) {
        case Leaves::kClosed:
          other->Close();
          break;
        case Leaves::kFreed:
          other.reset();
          break;
        case Leaves::kClosedReopenedAndChanged:
          other->Close();
          ASSERT_EQ(other->Open("AB"), 0);
          ASSERT_EQ(other->Read(1, Key1(*other, nr).data(), 0), 0);  // its own change shows
          Insert(*other, nr + 1, "Buchung", "Ort");
          other->Close();
          break;
        case Leaves::kReopenedByAnotherObject: {
          other.reset();
          QVTFile again;
          ASSERT_EQ(again.Open("AB"), 0);
          Insert(again, nr + 1, "Buchung", "Ort");
          break;  // freed with the unit still open
        }
      }
      if (c.commit) {
        EXPECT_NO_THROW(unit.Commit());
      }
    }
    if (c.commit) {
      inAA.push_back(nr);
      inAB.insert(inAB.end(), added.begin(), added.end());
    }
    EXPECT_EQ(Stored("AA"), inAA);
    EXPECT_EQ(Stored("AB"), inAB);
    // What the unit held is closed: the table opens and changes outside any unit.
    QVTFile after;
    ASSERT_EQ(after.Open("AB"), 0);
    Insert(after, 1000 + nr, "Danach", "Ort");
    after.Delete();
    nr += 10;
  }
}

// The process dies (SIGKILL) at the n-th call that changes a file.
class DieAtFileChange final : public platform::FileSystemCalls {
 public:
  explicit DieAtFileChange(int n) : n_(n) {}
  int Open(const char* path, int flags, unsigned mode) override {
    if ((flags & O_CREAT) != 0) Changed();
    return FileSystemCalls::Open(path, flags, mode);
  }
  std::int64_t WriteAt(int f, const void* src, std::size_t n, std::int64_t offset) override {
    Changed();
    return FileSystemCalls::WriteAt(f, src, n, offset);
  }
  int Truncate(int f, std::int64_t size) override {
    Changed();
    return FileSystemCalls::Truncate(f, size);
  }
  int Allocate(int f, std::int64_t size) override {
    Changed();
    return FileSystemCalls::Allocate(f, size);
  }
  int AllocateBlocks(int f, std::int64_t offset, std::int64_t length, bool keep) override {
    Changed();
    return FileSystemCalls::AllocateBlocks(f, offset, length, keep);
  }
  int Unlink(const char* path) override {
    Changed();
    return FileSystemCalls::Unlink(path);
  }

 private:
  void Changed() {
    if (++changes_ == n_) std::raise(SIGKILL);
  }
  int n_;
  int changes_ = 0;
};

// args: installation folder, the file change to die at, NR. Stores NR into "AA" and, in the
// same unit, into "AB" through a table object that is freed without a close, then NR +
// 100000 into "AB" through one that opens it again and closes it; says "stored".
QVT_TEST_CHILD(store_unit_killed) {
  tabletest::Installation::UsePaths(args.at(0));
  const int nr = std::stoi(args.at(2));
  QVTFile head;
  if (head.Open("AA") != 0) return 2;
  DieAtFileChange calls(std::stoi(args.at(1)));
  platform::ScopedFileSystemCalls installed(&calls);
  qvtdb::StoreUnit unit;
  Insert(head, nr, "Kopf", "Ort");
  auto booking = std::make_unique<QVTFile>();
  if (booking->Open("AB") != 0) return 2;
  Insert(*booking, nr, "Buchung", "Ort");
  booking.reset();
  QVTFile again;
  if (again.Open("AB") != 0) return 2;
  Insert(again, nr + 100000, "Buchung", "Ort");
  again.Close();
  unit.Commit();
  std::cout << "stored" << std::endl;
  return 0;
}

TEST(StoreUnitKilled, AStoreKilledAtEachChangeLeavesBothTablesChangedOrNeither) {
  tabletest::Installation inst;
  std::filesystem::copy_file(inst.File("AA.DB"), inst.File("AB.DB"));
  { QVTFile().Open("AA"); }
  { QVTFile().Open("AB"); }
  std::vector<int> stored;
  int kills = 0;
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE("killed at change " + std::to_string(killAt));
    const int nr = 100 + killAt;
    platform::ProcessOptions options;
    options.pipe_output = true;
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
        testsupport::ChildArgv("store_unit_killed", {inst.Folder(), std::to_string(killAt), std::to_string(nr)}),
        options);
    ASSERT_TRUE(child.has_value());
    std::string line;
    const bool said = child->ReadOutputLine(&line);
    child->Wait();
    const bool died = child->ExitCode() == 128 + SIGKILL;
    if (!died) {
      ASSERT_EQ(child->ExitCode(), 0);
      ASSERT_TRUE(said && line == "stored");
    }
    // The tables as the next process finds them: the killed store in both or in neither.
    const std::vector<int> inAA = StoredNrs("AA");
    if (std::find(inAA.begin(), inAA.end(), nr) != inAA.end()) stored.push_back(nr);
    EXPECT_EQ(inAA, stored);
    std::vector<int> bookings = stored;
    for (int s : stored) bookings.push_back(s + 100000);
    EXPECT_EQ(StoredNrs("AB"), bookings);
    if (!died) {
      EXPECT_TRUE(!stored.empty() && stored.back() == nr) << "the store that lived is not there";
      break;
    }
    ++kills;
    ASSERT_LT(killAt, 2000);
  }
  EXPECT_GT(kills, 5);
}

TEST_P(StoreUnitTable, ASecondTableObjectOfTheSameTableIsRefusedNotWaitedFor) {
  QVTFile second;
  ASSERT_EQ(second.Open("AA"), 0);
  {
    qvtdb::StoreUnit unit;
    Insert(table_, 2, "Zwei", "Ort2");
    EXPECT_THROW(Insert(second, 3, "Drei", "Ort3"), QVTError);
  }
  EXPECT_EQ(Stored(), (std::vector<int>{1}));
}

}  // namespace

namespace {

// The installation "<folder>/inst" whose data folder the configuration names in Windows
// form, "<folder>/inst\DATEN\" (the folder itself is "daten").
void UseInstallationWithWindowsDataPath(const std::string& folder) {
  const std::string inst = folder + "/inst/";
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, SString(inst.c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kData, SString((folder + "/inst\\DATEN\\").c_str()));
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

// The process dies (SIGKILL) at the first file change after the store's commit record
// was written: the journals of both tables are still unfinished then.
class DieAfterCommitRecord final : public platform::FileSystemCalls {
 public:
  int Open(const char* path, int flags, unsigned mode) override {
    const int file = FileSystemCalls::Open(path, flags, mode);
    if ((flags & O_CREAT) != 0 && std::string(path).find("QVTU") != std::string::npos) record_ = file;
    return file;
  }
  std::int64_t WriteAt(int f, const void* src, std::size_t n, std::int64_t offset) override {
    if (record_ >= 0 && f != record_) std::raise(SIGKILL);
    return FileSystemCalls::WriteAt(f, src, n, offset);
  }

 private:
  int record_ = -1;
};

}  // namespace

// args: the folder above the installation, NR. Stores NR into "AA" and "AB" in one unit
// and dies once its commit record is written.
QVT_TEST_CHILD(store_unit_killed_after_commit_record) {
  UseInstallationWithWindowsDataPath(args.at(0));
  const int nr = std::stoi(args.at(1));
  QVTFile head;
  QVTFile booking;
  if (head.Open("AA") != 0 || booking.Open("AB") != 0) return 2;
  DieAfterCommitRecord calls;
  platform::ScopedFileSystemCalls installed(&calls);
  qvtdb::StoreUnit unit;
  Insert(head, nr, "Kopf", "Ort");
  Insert(booking, nr, "Buchung", "Ort");
  unit.Commit();
  return 0;  // not reached: the commit record's end kills
}

TEST(StoreUnitKilled, TheCommitRecordLiesBesideItsTablesAndFinishesTheStoreAtTheNextOpen) {
  namespace fs = std::filesystem;
  tabletest::Installation above;
  const fs::path data = fs::path(above.Folder()) / "inst" / "daten";
  fs::create_directories(data);
  // The definitions in the installation's folder, the tables in its data folder.
  fs::copy_file(above.File("AA.DB"), data.parent_path() / "AA.DB");
  fs::copy_file(above.File("AA.DB"), data.parent_path() / "AB.DB");
  const auto listing = [](const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> outside = listing(above.Folder());
  UseInstallationWithWindowsDataPath(above.Folder());
  { QVTFile().Open("AA"); }
  { QVTFile().Open("AB"); }
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
      testsupport::ChildArgv("store_unit_killed_after_commit_record", {above.Folder(), "7"}), {});
  ASSERT_TRUE(child.has_value());
  child->Wait();
  ASSERT_EQ(child->ExitCode(), 128 + SIGKILL);
  // Nothing beside the installation; the commit record beside the tables.
  EXPECT_EQ(listing(above.Folder()), outside);
  const std::vector<std::string> inData = listing(data);
  EXPECT_TRUE(std::any_of(inData.begin(), inData.end(), [](const std::string& name) { return name.rfind("QVTU", 0) == 0; }));
  // The next open finds the commit record: the store stands in both tables.
  EXPECT_EQ(StoredNrs("AA"), (std::vector<int>{7}));
  EXPECT_EQ(StoredNrs("AB"), (std::vector<int>{7}));
  EXPECT_EQ(listing(above.Folder()), outside);
}
