// Reading and writing an ISAM table: new records enter every key path, a changed secondary
// key is rewritten alone, a changed primary key makes a new record, deleting removes every
// key, and the reads by key, by position and in key order follow. The suite runs on local
// files and through a table server, with the same results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "testsupport/table_mode.h"

namespace {

using tabletest::Insert;
using tabletest::Key1;
using tabletest::Key2;
using tabletest::NameOf;
using tabletest::NrOf;
using tabletest::OrtOf;

class TableReadWrite : public ::testing::TestWithParam<tabletest::TableMode> {
 protected:
  void SetUp() override { ASSERT_EQ(table_.Open("AA"), 0); }

  // Customers 1..n inserted in a shuffled order; names repeat every 7 numbers.
  void InsertCustomers(int n) {
    std::vector<int> nrs(static_cast<std::size_t>(n));
    std::iota(nrs.begin(), nrs.end(), 1);
    std::shuffle(nrs.begin(), nrs.end(), std::mt19937(7));
    for (int nr : nrs) Insert(table_, nr, Name(nr), "Ort" + std::to_string(nr));
  }
  static std::string Name(int nr) { return "Name" + std::to_string(nr % 7); }

  // The change counters live in the index file, which only the local mode sees.
  bool SeesIndexFile() const { return !mode_.IsServer(); }

  tabletest::Installation inst_;
  tabletest::TableModeSession mode_{GetParam(), inst_.Folder()};
  QVTFile table_;
};

INSTANTIATE_TEST_SUITE_P(Modes, TableReadWrite,
                         ::testing::Values(tabletest::TableMode::kLocal,
                                           tabletest::TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(TableReadWrite, RecordsComeBackInOrderAlongBothKeys) {
  InsertCustomers(300);
  std::vector<int> byNr(300);
  std::iota(byNr.begin(), byNr.end(), 1);
  EXPECT_EQ(tabletest::ScanNrs(table_, 1), byNr);

  std::vector<int> byName = byNr;
  std::sort(byName.begin(), byName.end(), [](int a, int b) {
    return std::make_pair(Name(a), a) < std::make_pair(Name(b), b);
  });
  EXPECT_EQ(tabletest::ScanNrs(table_, 2), byName);

  std::vector<int> backwards(byNr.rbegin(), byNr.rend());
  EXPECT_EQ(tabletest::ScanNrsBackwards(table_, 1, Key1(table_, 300)), backwards);
}

// The index decides most comparisons of a number key by the words of right-aligned
// digits alone and leaves the other forms (a sign) to the full comparison: a tree whose
// pages mix both forms must still find every number and keep them in numeric order.
TEST_P(TableReadWrite, NumbersOfEveryFormAreFoundAndKeptInNumericOrder) {
  std::vector<int> nrs(241);
  std::iota(nrs.begin(), nrs.end(), -120);
  std::vector<int> shuffled = nrs;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
  for (int nr : shuffled) Insert(table_, nr, Name(nr), "Ort" + std::to_string(nr));
  for (int nr : shuffled) {
    ASSERT_EQ(table_.Read(1, Key1(table_, nr).data(), 0), 0) << nr;
    EXPECT_EQ(OrtOf(table_), "Ort" + std::to_string(nr));
  }
  EXPECT_EQ(table_.Read(1, Key1(table_, 121).data(), 0), 1);
  std::vector<int> scanned;
  for (int result = table_.Read(1, Key1(table_, -120).data(), 0, true); result == 0;
       result = table_.ReadNext())
    scanned.push_back(NrOf(table_));
  EXPECT_EQ(scanned, nrs);
}

// Records that share a number keep the order of their positions in key path 1: a read by
// the number finds the first of them, a scan passes them in that order, and a delete takes
// out the record's own entry, not another of its number.
TEST_P(TableReadWrite, RecordsOfOneNumberStayInTheOrderOfTheirPositions) {
  using Record = std::pair<int, std::int64_t>;  // number, position
  std::vector<Record> records;
  for (int i = 0; i < 30; ++i) {
    const int nr = 5 - i % 5;
    records.push_back({nr, Insert(table_, nr, Name(i), "Ort" + std::to_string(i))});
  }
  const auto scan = [&] {
    std::vector<Record> scanned;
    const char lowest[kMaxKeyLength + 1] = {};
    for (int result = table_.Read(1, lowest, 0, true); result == 0; result = table_.ReadNext())
      scanned.push_back({NrOf(table_), table_.GetCurrent()});
    return scanned;
  };
  const auto check = [&] {
    std::sort(records.begin(), records.end());
    EXPECT_EQ(scan(), records);
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (i > 0 && records[i - 1].first == records[i].first) continue;
      ASSERT_EQ(table_.Read(1, Key1(table_, records[i].first).data(), 0), 0) << records[i].first;
      EXPECT_EQ(table_.GetCurrent(), records[i].second) << records[i].first;
    }
  };
  check();
  // Every second record of each number goes, the first of each among them.
  std::sort(records.begin(), records.end());
  std::vector<Record> kept;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i % 2 == 1) {
      kept.push_back(records[i]);
      continue;
    }
    ASSERT_EQ(table_.Read(0, nullptr, records[i].second), 0);
    ASSERT_EQ(table_.Delete(), 0);
  }
  records = kept;
  check();
}

// Number keys in every form the field may hold (signs, points, zero bytes, blanks behind
// the digits, leading zeros, nothing but blanks), written as they stand: key path 1 orders
// them as their values read as numbers, equal values by position, and a read by each one's
// bytes finds the first record of its value. (No two records in a row have equal values: a
// write through the server without a current record of the client's keeps the server's
// current record, and rewrites it when the key is equal to its.)
TEST_P(TableReadWrite, NumbersInOddFormsKeepTheOrderOfTheirValues) {
  const std::string forms[] = {
      "      42", "     -42", "00000042", "    -0.5", "     1.5", "      +5",
      std::string("42\0\0\0\0\0\0", 8), std::string("  7\0  99", 8), "  4 2   ", "        ",
      "12345678", "       0", "99999999", " 1234567", "-9999999", "    0.00",
      "  42    ", "      41", "      43", "     +42"};
  const auto valueOf = [](const char* bytes) {
    return qvtcom::ParseCDouble(std::string(bytes, ::strnlen(bytes, 8)).c_str());
  };
  using Record = std::pair<double, std::int64_t>;  // value, position
  std::vector<Record> written;
  for (const std::string& form : forms) {
    table_.DropCurrent();
    table_.clearbuf();
    tabletest::SetCustomer(table_, 0, "Form", "Ort");
    std::memcpy(table_.Buffer().GetDBFields()[tabletest::kNr].GetData(), form.data(), 8);
    table_.Write();
    written.push_back({valueOf(form.data()), table_.GetCurrent()});
  }
  std::sort(written.begin(), written.end());
  std::vector<Record> scanned;
  for (int result = table_.Read(1, "-9999999", 0, true); result == 0; result = table_.ReadNext())
    scanned.push_back({valueOf(table_.Buffer().GetDBFields()[tabletest::kNr].GetData()),
                       table_.GetCurrent()});
  EXPECT_EQ(scanned, written);
  for (const std::string& form : forms) {
    SCOPED_TRACE(testing::PrintToString(form));
    const std::string key = form + '\0';
    ASSERT_EQ(table_.Read(1, key.data(), 0), 0);
    const auto first = std::lower_bound(written.begin(), written.end(), Record{valueOf(form.data()), 0});
    EXPECT_EQ(table_.GetCurrent(), first->second);
  }
}

TEST_P(TableReadWrite, KeyedReadsAndReadsByPosition) {
  InsertCustomers(20);
  const std::int64_t position = [&] {
    EXPECT_EQ(table_.Read(1, Key1(table_, 5).data(), 0), 0);
    return table_.GetCurrent();
  }();
  EXPECT_EQ(OrtOf(table_), "Ort5");

  EXPECT_EQ(table_.Read(1, Key1(table_, 99).data(), 0), 1);  // absent
  EXPECT_FALSE(table_.IsValid());
  EXPECT_EQ(table_.Read(1, Key1(table_, 0).data(), 0, true), 0);  // the next greater
  EXPECT_EQ(NrOf(table_), 1);
  EXPECT_EQ(table_.Read(1, Key1(table_, 99).data(), 0, true), 1);  // none greater

  EXPECT_EQ(table_.Read(0, nullptr, position), 0);
  EXPECT_EQ(NrOf(table_), 5);
  EXPECT_EQ(table_.GetCurrent(), position);

  // Key built from the buffer when none is given.
  tabletest::SetCustomer(table_, 12, Name(12), "");
  EXPECT_EQ(table_.Read(2, nullptr, 0), 0);
  EXPECT_EQ(OrtOf(table_), "Ort12");

  EXPECT_EQ(table_.Read(1, Key1(table_, 10).data(), 0), 0);
  EXPECT_EQ(table_.ReadLast(), 0);
  EXPECT_EQ(NrOf(table_), 9);

  // ReadKeyPath switches the stepping to key 2 at the current record.
  EXPECT_EQ(table_.ReadKeyPath(2), 0);
  EXPECT_EQ(NrOf(table_), 9);
  EXPECT_EQ(table_.ReadNext(), 0);
  EXPECT_EQ(NrOf(table_), 16);  // Name2 again, the next number with that name

  std::int64_t recno = 0;
  EXPECT_EQ(table_.ReadRecno(&recno), 1);
  EXPECT_EQ(recno, 0);
  EXPECT_FALSE(table_.IsValid());
}

TEST_P(TableReadWrite, ChangingAFieldOutsideTheKeysTouchesNoKeyPath) {
  InsertCustomers(10);
  ASSERT_EQ(table_.Read(1, Key1(table_, 3).data(), 0), 0);
  const std::int64_t position = table_.GetCurrent();
  const int counter1 = SeesIndexFile() ? tabletest::PathCounter(table_, "AA.1") : 0;
  const int counter2 = SeesIndexFile() ? tabletest::PathCounter(table_, "AA.2") : 0;
  table_.Buffer().GetDBFields()[tabletest::kOrt] = "Neustadt";
  table_.Write();
  EXPECT_EQ(table_.GetCurrent(), position);
  if (SeesIndexFile()) {
    EXPECT_EQ(tabletest::PathCounter(table_, "AA.1"), counter1);
    EXPECT_EQ(tabletest::PathCounter(table_, "AA.2"), counter2);
  }
  ASSERT_EQ(table_.Read(1, Key1(table_, 3).data(), 0), 0);
  EXPECT_EQ(OrtOf(table_), "Neustadt");
}

TEST_P(TableReadWrite, ChangedSecondaryKeyIsRewrittenAlone) {
  InsertCustomers(10);
  ASSERT_EQ(table_.Read(1, Key1(table_, 3).data(), 0), 0);
  const std::int64_t position = table_.GetCurrent();
  const int counter1 = SeesIndexFile() ? tabletest::PathCounter(table_, "AA.1") : 0;
  const int counter2 = SeesIndexFile() ? tabletest::PathCounter(table_, "AA.2") : 0;
  table_.Buffer().GetDBFields()[tabletest::kName] = "Zimmermann";
  table_.Write();
  EXPECT_EQ(table_.GetCurrent(), position);
  if (SeesIndexFile()) {
    EXPECT_EQ(tabletest::PathCounter(table_, "AA.1"), counter1);
    EXPECT_GT(tabletest::PathCounter(table_, "AA.2"), counter2);
  }
  EXPECT_EQ(table_.Read(2, Key2(table_, Name(3), 3).data(), 0), 1);
  ASSERT_EQ(table_.Read(2, Key2(table_, "Zimmermann", 3).data(), 0), 0);
  EXPECT_EQ(table_.GetCurrent(), position);
  EXPECT_EQ(tabletest::ScanNrs(table_, 2).back(), 3);
}

// A read leaves the record's keys as read to be built when asked: whatever the program
// changes in the buffer after the read, the as-read key is the record's, and the write
// moves the record's entry from it. Every way of reading a record, as each is a read of
// its own kind (by key, by position, a step along another path).
TEST_P(TableReadWrite, AsReadKeysStayTheRecordsWhenTheProgramChangesTheBuffer) {
  InsertCustomers(20);
  const std::int64_t ofSix = [&] {
    EXPECT_EQ(table_.Read(1, Key1(table_, 6).data(), 0), 0);
    return table_.GetCurrent();
  }();
  struct Way {
    const char* name;
    int nr;
    std::function<int()> read;
  };
  const std::vector<Way> ways = {
      {"by key 1", 3, [&] { return table_.Read(1, Key1(table_, 3).data(), 0); }},
      {"by position", 6, [&] { return table_.Read(0, nullptr, ofSix); }},
      {"a step along key 2", 11, [&] {
         const int found = table_.Read(2, Key2(table_, Name(4), 4).data(), 0);
         return found != 0 ? found : table_.ReadNext();  // Name4 again: number 11
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_EQ(way.read(), 0);
    ASSERT_EQ(NrOf(table_), way.nr);
    const std::string asRead = Key2(table_, Name(way.nr), way.nr);
    const std::string renamed = "Neu" + std::to_string(way.nr);
    table_.Buffer().GetDBFields()[tabletest::kName] = renamed.c_str();
    EXPECT_EQ(std::string(table_.Keys().GetOldKey(2), asRead.size()), asRead);
    EXPECT_EQ(std::string(table_.Keys().GetAktKey(2), asRead.size()), asRead);
    EXPECT_EQ(table_.Keys().KeyChange(1), 0);
    EXPECT_NE(table_.Keys().KeyChange(2), 0);
    table_.Write();
    EXPECT_EQ(table_.Read(2, asRead.data(), 0), 1);
    ASSERT_EQ(table_.Read(2, Key2(table_, renamed, way.nr).data(), 0), 0);
    EXPECT_EQ(NrOf(table_), way.nr);
  }
  EXPECT_EQ(tabletest::ScanNrs(table_, 2).size(), 20u);
}

TEST_P(TableReadWrite, ChangedPrimaryKeyWritesANewRecord) {
  InsertCustomers(10);
  ASSERT_EQ(table_.Read(1, Key1(table_, 3).data(), 0), 0);
  const std::int64_t old = table_.GetCurrent();
  EXPECT_EQ(table_.IsUniq(), 0);
  EXPECT_FALSE(table_.IsDuplicate());
  table_.Buffer().GetDBFields()[tabletest::kNr] = 42;
  EXPECT_EQ(table_.IsUniq(), 1);
  EXPECT_TRUE(table_.IsDuplicate());
  table_.Write();
  EXPECT_NE(table_.GetCurrent(), old);
  ASSERT_EQ(table_.Read(1, Key1(table_, 3).data(), 0), 0);
  EXPECT_EQ(table_.GetCurrent(), old);
  ASSERT_EQ(table_.Read(1, Key1(table_, 42).data(), 0), 0);
  EXPECT_EQ(OrtOf(table_), "Ort3");
  EXPECT_EQ(tabletest::ScanNrs(table_, 1).size(), 11u);
  EXPECT_EQ(tabletest::ScanNrs(table_, 2).size(), 11u);
}

TEST_P(TableReadWrite, DeleteRemovesEveryKeyAndFreesTheSlot) {
  InsertCustomers(10);
  ASSERT_EQ(table_.Read(1, Key1(table_, 4).data(), 0), 0);
  const std::int64_t position = table_.GetCurrent();
  EXPECT_EQ(table_.Delete(), 0);
  EXPECT_EQ(NrOf(table_), 0);  // the buffer is cleared
  table_.DropCurrent();
  EXPECT_EQ(table_.Read(1, Key1(table_, 4).data(), 0), 1);
  EXPECT_EQ(table_.Read(2, Key2(table_, Name(4), 4).data(), 0), 1);
  EXPECT_EQ(tabletest::ScanNrs(table_, 1).size(), 9u);
  EXPECT_EQ(tabletest::ScanNrs(table_, 2).size(), 9u);
  EXPECT_EQ(Insert(table_, 77, "Neu", "Ort77"), position);  // the free slot comes first
  EXPECT_EQ(table_.Delete(), 0);
  table_.DropCurrent();
  EXPECT_EQ(table_.Delete(), 0);  // no current record: nothing to do
}

TEST_P(TableReadWrite, PhysicalOrderVisitsEveryRecord) {
  InsertCustomers(5);
  std::vector<int> nrs;
  std::int64_t position = 0;
  std::int64_t last = 0;
  while (table_.NextDataRecord(&position) == 0) {
    EXPECT_GT(position, last);
    last = position;
    ASSERT_EQ(table_.DRead(&position, 0), 0);
    nrs.push_back(NrOf(table_));
  }
  std::sort(nrs.begin(), nrs.end());
  EXPECT_EQ(nrs, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_P(TableReadWrite, IndexRebuiltFromTheRecordsHasTheSameOrder) {
  InsertCustomers(200);
  const std::vector<int> before = tabletest::ScanNrs(table_, 2);
  table_.RemoveIsamFile();
  EXPECT_TRUE(tabletest::ScanNrs(table_, 1).empty());
  std::int64_t position = 0;
  while (table_.NextDataRecord(&position) == 0) {
    ASSERT_EQ(table_.DRead(&position, 0), 0);
    table_.ReIndexRecord(&position);
  }
  EXPECT_EQ(tabletest::ScanNrs(table_, 2), before);
  EXPECT_EQ(tabletest::ScanNrs(table_, 1).size(), 200u);
}

TEST_P(TableReadWrite, StatisticsOfBothFiles) {
  InsertCustomers(3);
  QVTFileInfo info;
  table_.Locks().FileInfo(info);
  EXPECT_EQ(info.record_file.record_length, table_.Definition().RecordLength());
  EXPECT_EQ(info.record_file.slot_count, 3);
  EXPECT_EQ(info.index_file.record_length, table_.Definition().IndexNodeLength());
  EXPECT_GT(table_.Locks().GetStatusCounter(), 0);
}

TEST_P(TableReadWrite, MaximumKeyBound) {
  InsertCustomers(10);
  ASSERT_EQ(table_.Read(1, Key1(table_, 5).data(), 0), 0);
  EXPECT_EQ(table_.TestMaxselect(0), 0);
  EXPECT_EQ(table_.TestMaxselect(1), -1);
  QVTDBKey* above = table_.Keys().MakeOldDBKey(1);
  above->Set(Key1(table_, 8).data(), 0);
  table_.SetMinMaxKey(nullptr, above);
  EXPECT_EQ(table_.TestMaxselect(0), -1);
  above->Set(Key1(table_, 2).data(), 0);
  table_.SetMinMaxKey(nullptr, above);
  EXPECT_EQ(table_.TestMaxselect(0), 0);
  TableKeys::DeleteDBKey(above);
  // A bound of the longer key 2 on path 1 reads no byte behind path 1's key (the address
  // sanitizer build sees any): here its name field starts with path 1's key, so the
  // comparison goes on behind it, where the path's key compares as zeros.
  QVTDBKey* longer = table_.Keys().MakeOldDBKey(2);
  std::vector<char> bound(29, '\0');
  std::memcpy(bound.data(), Key1(table_, 5).data(), 8);
  longer->Set(bound.data(), 0);
  table_.SetMinMaxKey(nullptr, longer);
  EXPECT_EQ(table_.TestMaxselect(0), 0);
  TableKeys::DeleteDBKey(longer);
}

TEST(TableEncrypted, FileHoldsInvertedTextAndReadsGivePlainText) {
  tabletest::Installation inst;
  {
    QVTFile design;
    tabletest::BuildCustomerDefinition(design);
    design.Definition().SetEncrypted(true);
    tabletest::WriteFile(inst.File("AA.DB"),
                         tabletest::DefinitionFile(tabletest::DefinitionImage(design)));
  }
  QVTFile table;
  table.Open("AA");
  Insert(table, 1, "Geheimname", "Geheimort");
  EXPECT_EQ(NameOf(table), "Geheimname");
  table.Close();
  const std::vector<unsigned char> bytes = tabletest::ReadFile(inst.File("QVT1AA00.REL"));
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("Geheim"), std::end("Geheim") - 1),
            bytes.end());
  table.Open("AA");
  ASSERT_EQ(table.Read(2, Key2(table, "Geheimname", 1).data(), 0), 0);
  EXPECT_EQ(OrtOf(table), "Geheimort");
}

}  // namespace
