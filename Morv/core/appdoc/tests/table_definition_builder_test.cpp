// The table definition built from an application document: record lengths of the own
// format and the previous generation, chained or not, index node sizes, file type codes,
// key paths with their attributes, and key lines that the project's defines make or empty.
#include <gtest/gtest.h>

#include "Dvclib/base/compiler_switches.h"
#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Qvtdb/tables/qvtfile.h"

namespace {

using appdoctest::FieldRow;
using appdoctest::SetFields;

// One document serves a whole test, so a setting made in one Build() still holds in the next one
// until the test sets it again. The fields are numbered from 1 in the order given here: ku is 1,
// na is 2.
class TableDefinitionBuilder : public appdoctest::AppDocTest {
 protected:
  TableDefinitionBuilder() {
    doc_.SetTitle("Kunden");
    doc_.SetShortName("ku");
    doc_.SetTableName("ku");
    SetFields(doc_, 0, {{"ku", 6}, {"na", 30}});
    // Random access, not chained, index size code 0.
    doc_.Setup().SetFileSettings(0, 0, 1, 0, 0, 0);
  }
  // Sets the error count back to zero first, so that total_errors afterwards belongs to this build
  // alone.
  QVTFile& Build() {
    dvclib::Compiler().total_errors = 0;
    doc_.BuildTableDefinition();
    return *doc_.GetTable();
  }

  CMorvDBDoc doc_{app_};
};

// Three lengths to keep apart: the fields have 6 + 30 = 36 characters, the document counts one
// more per field (7 + 31 = 38), and the table record in the own format is 2 longer still, 40. The
// key path counts the bare 6 of ku.
TEST_F(TableDefinitionBuilder, TheWorkedExampleGivesRecordLength40AndOneKeyPath) {
  doc_.Setup().SetKeyTextEdited("ku,I");
  QVTFile& table = Build();
  EXPECT_EQ(table.Definition().RecordLength(), 40);
  EXPECT_EQ(table.Definition().BufferLength(), 40);
  EXPECT_EQ(table.Definition().FileType(), QVTFile::kIsam);
  EXPECT_EQ(table.Definition().AccessMode(), QVTFile::kAccessFixed);
  // ASSERT and not EXPECT, because the lines below read Key(1), which needs a key path to be
  // there.
  ASSERT_EQ(table.Keys().KeyCount(), 1);
  EXPECT_EQ(table.Keys().Key(1).FieldCount(), 1);
  EXPECT_EQ(table.Keys().Key(1).FieldNumber(0), 1);
  EXPECT_EQ(table.Keys().Key(1).Flags(), kKeyIgnoreCase);
  EXPECT_EQ(table.Keys().Key(1).KeyLength(), 6);
  EXPECT_STREQ(table.Definition().GetFullName(), "Kunden");
  EXPECT_EQ(table.Buffer().FieldCount(0), 2);
  EXPECT_EQ(doc_.Setup().GetKeyCount(), 1);
  EXPECT_EQ(doc_.Setup().GetFileType(), QVTFile::kIsam);
  EXPECT_EQ(doc_.Setup().GetRecordLength(), 38);
  EXPECT_EQ(dvclib::Compiler().total_errors, 0);
}

TEST_F(TableDefinitionBuilder, RecordLengthsOfTheFormatsWithAndWithoutChain) {
  // With both fields in the table the sum is 38. The own format adds 2 and a chain 8 more (40,
  // 48); the previous generation adds 1 and a chain 4 more (39, 43). With no table field left,
  // just the 2 or the 1 remains.
  struct Case {
    bool previousGeneration;
    bool chained;
    bool allSwitchedOff;
    std::int32_t recordLength;
  } const cases[] = {
      {false, false, false, 40}, {true, false, false, 39}, {false, true, false, 48},
      {true, true, false, 43},   {false, false, true, 2},  {true, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previousGeneration << c.chained << c.allSwitchedOff);
    // The flags and the file settings are written in both directions, since the document keeps the
    // values of the case before.
    doc_.Properties().SetDocFlags(c.previousGeneration ? kDocPreviousGeneration : 0);
    doc_.Setup().SetFileSettings(0, 0, 1, 0, 0, c.chained ? 1 : 0);
    // One field switched off by its condition, the other not in the table.
    SetFields(doc_, 0, {{"ku", 6, 8, c.allSwitchedOff ? kFieldFlagExcluded : 0u},
                        {"na", 30, 8, c.allSwitchedOff ? kFieldFlagNotInTable : 0u}});
    QVTFile& table = Build();
    EXPECT_EQ(table.Definition().RecordLength(), c.recordLength);
    EXPECT_EQ(table.Definition().Is(QVTFile::kFlagPreviousGeneration), c.previousGeneration);
    EXPECT_EQ(table.Buffer().FieldTable(0) == nullptr, c.allSwitchedOff);
    // The document's full length still counts the field that is no table field.
    EXPECT_EQ(doc_.Setup().GetRecordLength(), c.allSwitchedOff ? 31 : 38);
  }
}

// The expected node is 512 shifted left by the index code, less 16: code 0 gives 496, code 1 gives
// 1008, code 3 gives 4080. Without a key line, organisations 1 and 2 turn from indexed access to
// access by position. The block code shows up in the record length of the variable organisation,
// 48 at code 0 and 4080 at code 6, while the buffer stays at 40.
TEST_F(TableDefinitionBuilder, IndexNodeSizeAndOrganisationFollowTheSettings) {
  struct Case {
    std::int32_t organisation;
    std::int32_t indexCode;
    std::int32_t blockCode;
    const char* keys;
    std::int32_t node;
    std::int32_t fileType;
    std::int32_t access;
    std::int32_t recordLength;
  } const cases[] = {
      {1, 0, 0, "ku", 496, QVTFile::kIsam, QVTFile::kAccessFixed, 40},
      {1, 3, 0, "ku", 4080, QVTFile::kIsam, QVTFile::kAccessFixed, 40},
      {1, 0, 0, "", 496, QVTFile::kByPosition, QVTFile::kAccessFixed, 40},
      {0, 0, 0, "ku", 496, QVTFile::kSingleRecord, QVTFile::kAccessOneRecord, 40},
      {2, 0, 0, "ku", 496, QVTFile::kIsam, QVTFile::kAccessVariable, 48},
      {2, 1, 6, "", 1008, QVTFile::kByPosition, QVTFile::kAccessVariable, 4080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.organisation << "/" << c.indexCode << "/" << c.keys);
    doc_.Setup().SetFileSettings(c.blockCode, 0, c.organisation, 0, c.indexCode, 0);
    doc_.Setup().SetKeyTextEdited(c.keys);
    QVTFile& table = Build();
    EXPECT_EQ(table.Definition().IndexNodeLength(), c.node);
    EXPECT_EQ(table.Definition().FileType(), c.fileType);
    EXPECT_EQ(table.Definition().AccessMode(), c.access);
    EXPECT_EQ(table.Definition().RecordLength(), c.recordLength);
    EXPECT_EQ(table.Definition().BufferLength(), 40);
  }
}

// Fault guarded: the attribute flags of a key line carried over into every later line.
TEST_F(TableDefinitionBuilder, EachKeyPathHasTheAttributesOfItsOwnLine) {
  doc_.Setup().SetKeyTextEdited("ku,I\r\nna+ku,r\r\nna\r\nku,in");
  QVTFile& table = Build();
  ASSERT_EQ(table.Keys().KeyCount(), 4);
  EXPECT_EQ(table.Keys().Key(1).Flags(), kKeyIgnoreCase);
  EXPECT_EQ(table.Keys().Key(2).Flags(), kKeyDescending);
  EXPECT_EQ(table.Keys().Key(2).FieldCount(), 2);
  EXPECT_EQ(table.Keys().Key(2).FieldNumber(0), 2);
  EXPECT_EQ(table.Keys().Key(2).FieldNumber(1), 1);
  // A path over two fields adds their lengths: 30 for na and 6 for ku.
  EXPECT_EQ(table.Keys().Key(2).KeyLength(), 36);
  EXPECT_EQ(table.Keys().Key(3).Flags(), 0);
  EXPECT_EQ(table.Keys().Key(4).Flags(), kKeyIgnoreCase | 4);

  // The key text stays as it is; under the previous generation the line without attributes gets
  // the byte order flag where it had 0 before.
  doc_.Properties().SetDocFlags(kDocPreviousGeneration);
  EXPECT_EQ(Build().Keys().Key(3).Flags(), kKeyByteOrdered);
}

TEST_F(TableDefinitionBuilder, KeyLinesMadeOrEmptiedByDefinesCountAsTheyCome) {
  // Of the four key lines, ZWEI becomes na and gives path 2, while LEERE and the blank line come
  // out empty and take no key number.
  app_.Project().SetDefines("#define ZWEI na\r\n#define LEERE\r\n");
  doc_.Setup().SetKeyTextEdited("ku\r\nZWEI\r\nLEERE\r\n\r\n");
  QVTFile& table = Build();
  ASSERT_EQ(table.Keys().KeyCount(), 2);
  EXPECT_EQ(table.Keys().Key(2).FieldNumber(0), 2);
  EXPECT_EQ(doc_.Setup().GetKeyCount(), 2);
}

TEST_F(TableDefinitionBuilder, WrongAttributesAndUnknownKeyFieldsAreReportedAndTheBuildGoesOn) {
  // One error comes from the attribute x, the other from the unknown field. The i before the x
  // still takes effect, and the unknown field keeps its place in the path with field number 0.
  doc_.Setup().SetKeyTextEdited("ku,ix\r\nku+gibtsnicht");
  QVTFile& table = Build();
  EXPECT_EQ(dvclib::Compiler().total_errors, 2);
  ASSERT_EQ(table.Keys().KeyCount(), 2);
  EXPECT_EQ(table.Keys().Key(1).Flags(), kKeyIgnoreCase);
  EXPECT_EQ(table.Keys().Key(2).FieldNumber(0), 1);
  EXPECT_EQ(table.Keys().Key(2).FieldNumber(1), 0);
}

TEST_F(TableDefinitionBuilder, OnlyAChainedTableNamesItsExtendedTable) {
  doc_.Setup().SetTablesText("KU\r\nBP\r\n");
  EXPECT_STREQ(Build().Definition().ExFileName().GetData(), "");
  doc_.Setup().SetFileSettings(0, 0, 1, 0, 0, 1);
  EXPECT_STREQ(Build().Definition().ExFileName().GetData(), "BP");
  EXPECT_TRUE(doc_.GetTable()->Definition().IsExtendedFile());
  // The chain setting from above is still on, but an empty second line names no table, so the
  // definition is not extended. That line still counts in GetFileCount.
  doc_.Setup().SetTablesText("KU\r\n\r\n");
  EXPECT_FALSE(Build().Definition().IsExtendedFile());
  EXPECT_EQ(doc_.Setup().GetFileCount(), 2);
}

}  // namespace
