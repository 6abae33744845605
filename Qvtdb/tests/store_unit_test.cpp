// StoreUnit on local files and through a table server, in the cases a store meets in a
// living process: a unit ended without its commit takes its changes back; a table closed
// inside the unit, or whose table object is freed there, or that is opened and changed
// again after its close, commits or is taken back with the unit; and a second table
// object of the same table open beside the first in one unit is refused instead of
// waiting for the locks its own thread holds. (A killed store: the store tests of
// Qvt/app/documents/tests.)
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/store_unit.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "testsupport/table_mode.h"

namespace {

using tabletest::Insert;
using tabletest::Key1;

class StoreUnitTable : public ::testing::TestWithParam<tabletest::TableMode> {
 protected:
  void SetUp() override {
    ASSERT_EQ(table_.Open("AA"), 0);
    Insert(table_, 1, "Eins", "Ort1");
  }
  // The NRs along key 1, read by a table object of its own.
  static std::vector<int> Stored(const char* name = "AA") {
    QVTFile table;
    table.Open(name);
    return tabletest::ScanNrs(table, 1);
  }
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
