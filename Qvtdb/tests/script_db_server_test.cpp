// The table object as the scripts' database server: reads by key values with their status
// codes (full, partial and other key, none), by position, steps along the key path, locks
// between two owners, and the answers of a server that provides only the read. The suite
// runs on local files and through a table server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "testsupport/table_mode.h"

namespace {

using tabletest::Insert;
using tabletest::NrOf;

// Key values as a script's read hands them over.
class KeyCells {
 public:
  KeyCells(std::initializer_list<std::string> texts) {
    for (const std::string& text : texts) texts_.emplace_back(text.c_str());
  }
  int count() const { return static_cast<int>(texts_.size()); }
  const SString* data() const { return texts_.data(); }

 private:
  std::vector<SString> texts_;
};

int ReadBy(DVDBServer& server, int keyNo, std::initializer_list<std::string> texts) {
  KeyCells cells(texts);
  return server.DVDBRead(keyNo, cells.count(), cells.data());
}

class ScriptServer : public ::testing::TestWithParam<tabletest::TableMode> {
 protected:
  void SetUp() override {
    ASSERT_EQ(table_.DVDBOpen("AA"), 0);
    for (const auto& [nr, name] : std::vector<std::pair<int, std::string>>{
             {12, "Ziegler"}, {5, "Meier"}, {9, "Schulz"}, {7, "Meier"}})
      positions_.push_back(Insert(table_, nr, name, "Ort"));
    table_.DropCurrent();
  }

  // The NR of the current record, 0 without one.
  int Current() { return table_.IsValid() ? NrOf(table_) : 0; }

  tabletest::Installation inst_;
  tabletest::TableModeSession mode_{GetParam(), inst_.Folder()};
  QVTFile table_;
  std::vector<std::int64_t> positions_;  // of 12, 5, 9, 7
};

INSTANTIATE_TEST_SUITE_P(Modes, ScriptServer,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(ScriptServer, ReadsByKeyValuesTellHowWellTheKeyMatched) {
  struct Case {
    int key;
    std::vector<std::string> values;
    int status;
    int nr;  // the current record afterwards, 0 for none
  };
  const Case cases[] = {
      {1, {"5"}, 0, 5},
      {1, {"6"}, 2, 7},               // the next greater key
      {1, {"99"}, 3, 0},              // beyond the last key
      {2, {"Meier"}, 1, 5},           // the first of two key fields
      {2, {"Meier", "7"}, 0, 7},
      {2, {"Meier", "6"}, 2, 7},
      {2, {"Mei"}, 1, 5},             // the beginning of the name
      {2, {""}, 1, 5},                // an empty name begins every name
      {2, {"Nagel"}, 2, 9},
      {2, {"Zz"}, 3, 0},
      {3, {"x"}, 3, 0},               // no such key path
      {-1, {"x"}, 3, 0},
      {0, {"0"}, 3, 0},               // position 0 is no record
      {0, {std::to_string(positions_[2])}, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SCOPED_TRACE(c.values.front());
    std::vector<SString> values;
    for (const std::string& value : c.values) values.emplace_back(value.c_str());
    EXPECT_EQ(table_.DVDBRead(c.key, static_cast<int>(values.size()), values.data()), c.status);
    if (c.status <= 2 || (c.key > 0 && c.key <= 2)) {
      EXPECT_EQ(Current(), c.nr);
    }
  }
}

TEST_P(ScriptServer, AFailedReadByPositionIsNoRecord) {
  // Records of variable length know when they are deleted: a read there fails.
  QVTFile definition;
  tabletest::BuildCustomerDefinition(definition);
  definition.Definition().SetNames("Kunden variabel", "BB", "");
  definition.Definition().SetAccessMode(QVTFile::kAccessVariable);
  tabletest::WriteFile(inst_.File("BB.DB"), tabletest::DefinitionFile(tabletest::DefinitionImage(definition)));
  QVTFile table;
  ASSERT_EQ(table.DVDBOpen("BB"), 0);
  const std::string gone = std::to_string(Insert(table, 9, "Schulz", "Ort"));
  ASSERT_EQ(table.DVDBDelete(), 0);
  EXPECT_EQ(ReadBy(table, 0, {gone}), 3);
  EXPECT_FALSE(table.IsValid());
  table.DVDBClose();
}

TEST_P(ScriptServer, MovesStepAlongTheReadingKeyPath) {
  EXPECT_EQ(table_.DVDBMove(1), 4) << "no current record";
  ASSERT_EQ(ReadBy(table_, 2, {"Meier"}), 1);
  EXPECT_EQ(table_.DVDBMove(1), 0);
  EXPECT_EQ(Current(), 7);
  EXPECT_EQ(table_.DVDBMove(1), 0);
  EXPECT_EQ(Current(), 9);
  EXPECT_EQ(table_.DVDBMove(0), 0);
  EXPECT_EQ(Current(), 9);
  EXPECT_EQ(table_.DVDBMove(-2), 0);
  EXPECT_EQ(Current(), 5);
  ASSERT_EQ(table_.DVDBLock(0), 0);
  EXPECT_EQ(table_.DVDBMove(-2), 3) << "before the first key";
  EXPECT_EQ(Current(), 0);

  QVTFile other;
  ASSERT_EQ(other.DVDBOpen("AA"), 0);
  ASSERT_EQ(ReadBy(other, 1, {"5"}), 0);
  EXPECT_EQ(other.DVDBLock(0), 0) << "the failed move let go of the lock";
  other.DVDBClose();
}

TEST_P(ScriptServer, LocksOfTwoOwnersAndOperationsWithoutACurrentRecord) {
  EXPECT_EQ(table_.DVDBLock(0), 4);
  EXPECT_EQ(table_.DVDBUnLock(), 4);
  EXPECT_EQ(table_.DVDBDelete(), 4);

  QVTFile other;
  ASSERT_EQ(other.DVDBOpen("AA"), 0);
  ASSERT_EQ(ReadBy(table_, 1, {"5"}), 0);
  ASSERT_EQ(ReadBy(other, 1, {"5"}), 0);
  EXPECT_EQ(table_.DVDBLock(0), 0);
  EXPECT_EQ(other.DVDBLock(0), 1) << "held by another owner";
  EXPECT_EQ(table_.DVDBUnLock(), 0);
  EXPECT_EQ(other.DVDBLock(0), 0);
  EXPECT_EQ(other.DVDBUnLock(), 0);
  other.DVDBClose();
}

TEST_P(ScriptServer, WritesThroughFoundFieldsAndDeletes) {
  EXPECT_EQ(table_.DVDBFindSymbol("FEHLT"), nullptr);
  ASSERT_NE(table_.DVDBFindSymbol("NR"), nullptr);
  EXPECT_EQ(table_.DVDBClear(), 0);
  table_.DVDBFindSymbol("NR")->Assign("20");
  table_.DVDBFindSymbol("NAME")->Assign("Neu");
  EXPECT_EQ(table_.DVDBWrite(), 0);
  table_.DropCurrent();
  EXPECT_EQ(ReadBy(table_, 2, {"Neu", "20"}), 0);
  EXPECT_EQ(Current(), 20);
  EXPECT_EQ(table_.DVDBGetRecordType(), 0);
  std::int64_t link = -1;
  EXPECT_EQ(table_.DVDBGetRecordLink(&link), 0);
  EXPECT_EQ(link, 0) << "table AA keeps no record link";
  EXPECT_EQ(table_.DVDBDelete(), 0);
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(ReadBy(table_, 1, {"20"}), 3);
  EXPECT_STREQ(table_.DVDBGetKey(), "20");
}

// A server of another kind that reads nothing and provides nothing else.
class ReadOnlyServer final : public DVDBServer {
 public:
  using DVDBServer::DVDBRead;
  int DVDBRead(int, int, const SString*) override { return 3; }
};

TEST(ScriptServerBase, AnswersNotProvidedAndTheEngineFactoryMakesTables) {
  ReadOnlyServer server;
  std::int64_t n = 0;
  EXPECT_EQ(server.DVDBOpen("AA"), 9);
  EXPECT_EQ(server.DVDBClose(), 9);
  EXPECT_EQ(server.DVDBGetRecordLink(&n), 9);
  EXPECT_EQ(server.DVDBGetRecordType(), 9);
  EXPECT_EQ(server.DVDBReadRecno(&n), 9);
  EXPECT_EQ(server.DVDBRead(1, static_cast<QVTDVKey*>(nullptr), false), 9);
  EXPECT_EQ(server.DVDBMove(1), 9);
  EXPECT_EQ(server.DVDBWrite(), 9);
  EXPECT_EQ(server.DVDBDelete(), 9);
  EXPECT_EQ(server.DVDBClear(), 9);
  EXPECT_EQ(server.DVDBLock(0), 9);
  EXPECT_EQ(server.DVDBUnLock(), 9);
  EXPECT_EQ(server.DVDBTransOn(), 9);
  EXPECT_EQ(server.DVDBTransOff(), 9);
  EXPECT_EQ(server.DVDBFindSymbol("NR"), nullptr);
  EXPECT_EQ(server.DVDBOption(1, 2), -1);
  EXPECT_STREQ(server.DVDBGetKey(), "");
  server.DVDBSetKey("AB\0CD", 5);
  EXPECT_EQ(std::string(server.DVDBGetKey(), 5), std::string("AB\0CD", 5));

  DVDBServerMgr* factory = QVTFile::GetServerMgr();
  EXPECT_EQ(factory, QVTFile::GetServerMgr());
  factory->ReleaseServer(nullptr);
  DVDBServer* made = factory->CreateServer();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<QVTFile*>(made), nullptr);
  factory->ReleaseServer(made);
}

}  // namespace
