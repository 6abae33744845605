// StoreUnit on local files and through a table server, in the cases a store that fails
// meets in a living process: a unit ended without its commit takes its changes back, a
// table closed inside the unit makes the commit refuse and take everything back, and a
// second table object of the same table in one unit is refused instead of waiting for the
// locks its own thread holds. (A committed store and a killed one: the store tests of
// Qvt/app/documents/tests.)
#include <gtest/gtest.h>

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
  static std::vector<int> Stored() {
    QVTFile table;
    table.Open("AA");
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

TEST_P(StoreUnitTable, ATableClosedInsideTheUnitMakesItsCommitTakeEverythingBack) {
  qvtdb::StoreUnit unit;
  ASSERT_NO_FATAL_FAILURE(Change());
  table_.Close();
  EXPECT_THROW(unit.Commit(), QVTError);
  EXPECT_EQ(Stored(), (std::vector<int>{1}));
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
