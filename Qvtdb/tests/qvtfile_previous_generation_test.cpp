// Tests of tables in the previous generation's files: the table object creates and opens
// them in the older record and index layouts, reads and writes along both keys, and keeps
// the text of its records in code page 850 on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"

namespace {

using namespace tabletest;

bool Contains(const std::vector<unsigned char>& bytes, const std::string& text) {
  const std::vector<unsigned char> wanted(text.begin(), text.end());
  return std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end()) != bytes.end();
}

TEST(TablePreviousGeneration, OpensReadsAndWritesAlongBothKeys) {
  Installation inst;
  {
    QVTFile design;
    BuildCustomerDefinition(design, 506);
    design.Definition().SetFlag(QVTFile::kFlagPreviousGeneration);
    WriteFile(inst.File("AA.DB"), DefinitionFile(DefinitionImage(design)));
  }
  {
    QVTFile table;
    ASSERT_EQ(table.Open("AA"), 0);
    for (int nr = 1; nr <= 300; ++nr)
      Insert(table, nr, nr == 7 ? "M\xFCller" : NameFor(nr), "Ort " + std::to_string(nr));
    table.Close();
  }
  const std::vector<unsigned char> rel = ReadFile(inst.File("QVT1AA00.REL"));
  const std::vector<unsigned char> idx = ReadFile(inst.File("QVT1AA00.IDX"));
  const std::string banner = "Q.V.T.-Software GmbH 1992";
  EXPECT_EQ(std::string(rel.begin(), rel.begin() + 25), banner);
  EXPECT_EQ(std::string(idx.begin(), idx.begin() + 25), banner);
  EXPECT_EQ(qvtcom::GetU16(idx.data() + 32 + 2), 506);  // old index record length
  EXPECT_EQ(qvtcom::GetU16(idx.data() + 32 + 24), 2);   // two numbered key paths
  EXPECT_TRUE(Contains(rel, "M\x81ller"));  // 850 on disk
  EXPECT_FALSE(Contains(rel, "M\xFCller"));

  QVTFile table;
  ASSERT_EQ(table.Open("AA"), 0);
  std::vector<int> expected(300);
  for (int i = 0; i < 300; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(ScanNrs(table, 1), expected);
  EXPECT_EQ(ScanNrs(table, 2).size(), 300u);
  ASSERT_EQ(table.Read(2, Key2(table, "M\xFCller", 7).data(), 0), 0);
  EXPECT_EQ(NrOf(table), 7);
  EXPECT_EQ(OrtOf(table), "Ort 7");
  ASSERT_EQ(table.Read(1, Key1(table, 250).data(), 0), 0);
  EXPECT_EQ(NameOf(table), NameFor(250));
}

// Fault guarded: a record length of 58 or less gives the older record file 64-byte slots,
// so file offset 120 lies in the first record, not in slot 0. The table transaction's
// marker written there changed that record's bytes at every write.
TEST(TablePreviousGeneration, ShortRecordsKeepTheirBytes) {
  Installation inst;
  {
    QVTFile design;
    BuildCustomerDefinition(design, 506);
    design.Buffer().AllocDBFields(0, 3);  // NR, NAME, ORT: 1 + 9 + 21 + 21 = 52 bytes
    DBField* fields = design.Buffer().GetDBFields();
    fields[kNr] = DBField("NR", 8, 0);
    fields[kName] = DBField("NAME", 20, 8);
    fields[kOrt] = DBField("ORT", 20, 8);
    design.Definition().SetBufferLength(52);
    design.Definition().SetRecordLength(52);
    design.Definition().SetFlag(QVTFile::kFlagPreviousGeneration);
    WriteFile(inst.File("AA.DB"), DefinitionFile(DefinitionImage(design)));
  }
  const std::string ort = "ABCDEFGHIJKLMNOPQRST";  // 20 characters: its last at byte 50
  QVTFile table;
  ASSERT_EQ(table.Open("AA"), 0);
  for (int nr = 1; nr <= 5; ++nr) Insert(table, nr, NameFor(nr), ort);
  for (int nr = 1; nr <= 5; ++nr) {
    ASSERT_EQ(table.Read(1, Key1(table, nr).data(), 0), 0);
    EXPECT_EQ(OrtOf(table), ort) << "record " << nr;
  }
}

}  // namespace
