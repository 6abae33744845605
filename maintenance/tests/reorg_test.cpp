// Tests of FileReorg and IndexReorg: a compacted record file that keeps every record and
// chain (records of equal first keys merged as the import merges them), an index rebuilt
// from the record file alone, and the results of refused, failed and cancelled runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "testsupport/scripted_message_boxes.h"
#include "Qvtdb/data_layer.h"
#include "maintenance/qvtserv.h"
#include "maintenance/serv_state.h"
#include "maintenance/tests/recording_sink.h"
#include "maintenance/tests/serv_fixture.h"

namespace {

using servtest::Customer;
using servtest::Installation;

std::vector<Customer> ManyCustomers(int n) {
  std::vector<Customer> customers;
  for (int nr = 1; nr <= n; ++nr) {
    Customer c{nr, "Kunde " + std::to_string(nr % 37), nr % 5 == 0 ? "Bild" : "", "", {}};
    for (int p = 0; p < nr % 3; ++p)
      c.positions.push_back({p % 2, "Teil " + std::to_string(p), p % 2 == 0 ? nr : 0});
    customers.push_back(c);
  }
  return customers;
}

std::vector<Customer> OddOnes(const std::vector<Customer>& customers) {
  std::vector<Customer> odd;
  for (const Customer& c : customers)
    if (c.nr % 2 != 0) odd.push_back(c);
  return odd;
}

// Key path 2 (name and number) leads to every customer.
void ExpectKeyTwoFindsEach(const std::vector<Customer>& customers) {
  QVTFile table;
  table.Open("KD");
  for (const Customer& c : customers) {
    table.clearbuf();
    DBField* fields = table.Buffer().GetDBFields();
    fields[servtest::kNr] = c.nr;
    fields[servtest::kName] = c.name.c_str();
    ASSERT_EQ(table.Read(2, nullptr, 0), 0) << c.nr;
    EXPECT_EQ(table.Buffer().GetDBFields()[servtest::kNr].GetInt(), c.nr);
  }
  table.Close();
}

// A small memory for the keys gathered by a reorganisation, for the length of a test:
// the index is then loaded after the first few dozen records and the rest enter one by
// one.
class SmallKeyMemory {
 public:
  SmallKeyMemory() : previous_(qvtserv::ReorgKeyMemory()) { qvtserv::SetReorgKeyMemory(2000); }
  ~SmallKeyMemory() { qvtserv::SetReorgKeyMemory(previous_); }
  SmallKeyMemory(const SmallKeyMemory&) = delete;
  SmallKeyMemory& operator=(const SmallKeyMemory&) = delete;

 private:
  std::size_t previous_;
};

std::string KeyMemoryName(const ::testing::TestParamInfo<bool>& param) {
  return param.param ? "UsedUpEarly" : "Enough";
}

int ReorganiseFiles(const char* table) { return FileReorg(SString(table).Release()); }
int ReorganiseIndex(const char* table) { return IndexReorg(SString(table).Release()); }

class FileReorgKeys : public ::testing::TestWithParam<bool> {};

// With the keys of all records loaded at the end, and with the memory for them used up
// after a few dozen records.
TEST_P(FileReorgKeys, CompactsTheRecordFileAndKeepsEveryRecordAndChain) {
  Installation install;
  std::optional<SmallKeyMemory> small;
  if (GetParam()) small.emplace();
  const std::vector<Customer> all = ManyCustomers(200);
  servtest::StoreCustomers(all);
  EXPECT_EQ(servtest::DeleteEvenCustomers(), 100);
  const std::int64_t before = servtest::DataFileSize("QVT1KD00.REL");
  servtest::RecordingSink sink;
  ASSERT_EQ(ReorganiseFiles("KD"), kFileReorgDone);
  EXPECT_LT(servtest::DataFileSize("QVT1KD00.REL"), before);
  const std::vector<Customer> now = servtest::LoadCustomers();
  EXPECT_EQ(now, OddOnes(all));
  ExpectKeyTwoFindsEach(now);
  std::size_t chained = 0;
  for (const Customer& c : now) chained += c.positions.size();
  EXPECT_EQ(static_cast<std::size_t>(servtest::UsedRecords("AP")), chained);
  EXPECT_FALSE(install.Exists("REORG.TMP"));
  EXPECT_TRUE(install.Exists("QVTCONF"));
  EXPECT_FALSE(install.Exists("FNOCTVQ"));
  EXPECT_FALSE(sink.cancel_allowed);  // neither half offers a cancel
  EXPECT_EQ(sink.captions, (std::vector<std::string>{"Rivo Ausgabe", "Rivo - Einlesen"}));
}

// The import looks each record up by key 1, so records of equal first keys become one,
// the later one's values and chain in the earlier one's place; the reorganisation, which
// loads the keys into the index instead, gives the same tables: keys repeating among
// those it loads make it import the work file again the ordinary way.
TEST_P(FileReorgKeys, RecordsOfEqualFirstKeysBecomeOneAsTheImportMakesThem) {
  Installation install;
  std::optional<SmallKeyMemory> small;
  if (GetParam()) small.emplace();
  // NR 7 and NR 60 twice: the second NR 7 among the first few dozen records, the second
  // NR 60 far behind.
  std::vector<Customer> all = ManyCustomers(80);
  Customer twin = all[6];
  twin.name = "Zwilling";
  twin.positions = {{1, "Zeile", 0}};
  all.insert(all.begin() + 10, twin);
  Customer late = all[60];
  ASSERT_EQ(late.nr, 60);
  late.name = "Nachzuegler";
  late.positions.clear();
  all.push_back(late);
  servtest::StoreCustomers(all);
  servtest::RecordingSink sink;
  ASSERT_EQ(ReorganiseFiles("KD"), kFileReorgDone);
  std::vector<Customer> expected = ManyCustomers(80);
  expected[6] = twin;
  expected[59] = late;
  EXPECT_EQ(servtest::LoadCustomers(), expected);
  ExpectKeyTwoFindsEach(expected);
  std::size_t chained = 0;
  for (const Customer& c : expected) chained += c.positions.size();
  EXPECT_EQ(static_cast<std::size_t>(servtest::UsedRecords("AP")), chained);
  EXPECT_FALSE(install.Exists("REORG.TMP"));
  EXPECT_EQ(sink.captions,
            (std::vector<std::string>{"Rivo Ausgabe", "Rivo - Einlesen", "Rivo - Einlesen"}));
}

// Behind the keys loaded when their memory was used up, each record is looked up: one
// whose first key repeats becomes one with the earlier record, in the same import.
// Values that fill their fields to the last byte, binary fields of every byte value, and
// a chain longer than the export keeps in its short list of visited links.
TEST(FileReorg, FullFieldsAndLongChainsComeBackWhole) {
  Installation install;
  std::string bild;
  for (int b = 0; b < 16; ++b) bild += static_cast<char>(0xF0 + b);
  std::string muster;
  for (int b = 0; b < 17; ++b) muster += static_cast<char>(b * 15 + 1);
  std::vector<Customer> all = ManyCustomers(5);
  all[1].name = "ABCDEFGHIJKLMNOPQRST";  // the whole width of 20
  all[1].bild = bild;
  all[1].muster = muster;
  all[3].positions.clear();
  for (int p = 0; p < 40; ++p)
    all[3].positions.push_back({p % 2, "Zeile " + std::to_string(p), p % 2 == 0 ? p : 0});
  servtest::StoreCustomers(all);
  servtest::RecordingSink sink;
  ASSERT_EQ(ReorganiseFiles("KD"), kFileReorgDone);
  const std::vector<Customer> now = servtest::LoadCustomers();
  EXPECT_EQ(now, all);
  std::size_t chained = 0;
  for (const Customer& c : all) chained += c.positions.size();
  EXPECT_EQ(static_cast<std::size_t>(servtest::UsedRecords("AP")), chained);
}

TEST(FileReorg, ARepeatedFirstKeyBehindTheLoadedKeysIsFoundByItsLookup) {
  Installation install;
  SmallKeyMemory small;
  std::vector<Customer> all = ManyCustomers(80);
  Customer late = all[4];
  late.name = "Nachzuegler";
  late.positions = {{0, "Teil", 3}};
  all.push_back(late);
  servtest::StoreCustomers(all);
  servtest::RecordingSink sink;
  ASSERT_EQ(ReorganiseFiles("KD"), kFileReorgDone);
  std::vector<Customer> expected = ManyCustomers(80);
  expected[4] = late;
  EXPECT_EQ(servtest::LoadCustomers(), expected);
  ExpectKeyTwoFindsEach(expected);
  EXPECT_EQ(sink.captions, (std::vector<std::string>{"Rivo Ausgabe", "Rivo - Einlesen"}));
}

INSTANTIATE_TEST_SUITE_P(KeyMemory, FileReorgKeys, ::testing::Values(false, true),
                         KeyMemoryName);

// A work file left by a failed import can be the only copy of a table; the next run used
// to overwrite it.
TEST(FileReorg, ALeftOverWorkFileStopsTheRunUntouched) {
  Installation install;
  servtest::StoreCustomers(ManyCustomers(5));
  install.WriteText("REORG.TMP", "einzige Kopie\r\n");
  ScriptedMessageBoxes boxes({kIdOk});
  EXPECT_EQ(ReorganiseFiles("KD"), kFileReorgFailed);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_NE(boxes.shown()[0].text.find("REORG.TMP"), std::string::npos);
  EXPECT_EQ(install.ReadText("REORG.TMP"), "einzige Kopie\r\n");
  EXPECT_EQ(servtest::LoadCustomers(), ManyCustomers(5));
  EXPECT_TRUE(install.Exists("QVTCONF"));
}

// A failed import used to answer 0 like a successful run.
TEST(FileReorg, AFailedImportAnswersFailureAndKeepsTheWorkFile) {
  Installation install;
  servtest::StoreCustomers(ManyCustomers(5));
  // The export takes the definition stored in the record file; the import needs the
  // definition file, which is now damaged.
  const std::string definition = install.ReadText("Formular/KD.DB");
  install.WriteText("Formular/KD.DB", "kaputt");
  ClearDBMap();
  ScriptedMessageBoxes boxes({kIdOk});
  EXPECT_EQ(ReorganiseFiles("KD"), kFileReorgFailed);
  EXPECT_EQ(boxes.shown().size(), 1u);
  ASSERT_TRUE(install.Exists("REORG.TMP"));
  // The work file reads back once the definition is sound again.
  install.WriteText("Formular/KD.DB", definition);
  ClearDBMap();
  ASSERT_EQ(RivoIn(SString("KD").Release(), SString("REORG.TMP").Release(), SString().Release(),
                   SString().Release(), 0, 0, 0),
            0);
  EXPECT_EQ(servtest::LoadCustomers(), ManyCustomers(5));
}

class IndexReorgKeys : public ::testing::TestWithParam<bool> {};

TEST_P(IndexReorgKeys, RebuildsADeletedIndexFromTheRecordFile) {
  Installation install;
  std::optional<SmallKeyMemory> small;
  if (GetParam()) small.emplace();
  const std::vector<Customer> all = ManyCustomers(250);
  servtest::StoreCustomers(all);
  std::filesystem::remove(install.File("Mandant0/QVT1KD00.IDX"));
  servtest::RecordingSink sink;
  ScriptedMessageBoxes boxes;  // an index error while opening may be shown
  ASSERT_EQ(ReorganiseIndex("KD"), kIndexReorgDone);
  EXPECT_EQ(servtest::LoadCustomers(), all);
  ExpectKeyTwoFindsEach(all);
  // Progress at the 1st, 101st and 201st record, and all of them at the end.
  EXPECT_EQ(sink.counters[1014], 250);
  EXPECT_EQ(sink.captions, (std::vector<std::string>{"Index - Reorganisation"}));
  EXPECT_TRUE(install.Exists("QVTCONF"));
}

INSTANTIATE_TEST_SUITE_P(KeyMemory, IndexReorgKeys, ::testing::Values(false, true),
                         KeyMemoryName);

// A cancelled rebuild used to answer 1 (rebuilt) with an index of only some records.
TEST(IndexReorg, ACancelledRebuildAnswersNotDone) {
  Installation install;
  servtest::StoreCustomers(ManyCustomers(250));
  servtest::RecordingSink sink(/*cancelAtRecords=*/101);
  EXPECT_EQ(ReorganiseIndex("KD"), kIndexReorgNotDone);
  EXPECT_EQ(sink.counters[1014], 101);
  EXPECT_TRUE(install.Exists("QVTCONF"));
}

TEST(IndexReorg, ATableThatCannotBeOpenedIsReported) {
  Installation install;
  ScriptedMessageBoxes boxes({kIdOk});
  EXPECT_EQ(ReorganiseIndex("XY"), kIndexReorgNotDone);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(install.Exists("QVTCONF"));
}

}  // namespace
