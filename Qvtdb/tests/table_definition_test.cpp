// Table definitions: the stored form (golden bytes, text and binary round trip), record
// types, the file names, the definition comparison and the extended-file rule.
#include <gtest/gtest.h>

#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tests/store_util.h"
#include "Qvtdb/tests/table_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

void BuildSmallDefinition(QVTFile& table) {
  table.Definition().SetNames("Kunden", "KU", "");
  table.Definition().SetFileType(QVTFile::kByPosition);
  table.Definition().SetAccessMode(QVTFile::kAccessFixed);
  table.Definition().SetRecordLength(10);
  table.Definition().SetBufferLength(10);
  table.Buffer().AllocDBFields(0, 1);
  table.Buffer().GetDBFields()[1] = DBField("A", 8, 8);
}

// Items 1-22 of the small definition, field by field.
const Bytes kSmallDefinition = {
    0x06, 0, 0, 0, 'K', 'u', 'n', 'd', 'e', 'n', 0,  // 1 full name
    0x02, 0, 0, 0, 'K', 'U', 0,                      // 2 short name
    0, 0, 0, 0,                                      // 3 extended file name (empty)
    0, 0, 0, 0,                                      // 4 record link flag
    0, 0, 0, 0,                                      // 5 reserved
    0, 0, 0, 0,                                      // 6 index node length
    3, 0, 0, 0,                                      // 7 file type
    0, 0, 0, 0,                                      // 8 flags
    2, 0, 0, 0,                                      // 9 access mode
    10, 0, 0, 0,                                     // 10 record length
    0, 0, 0, 0,                                      // 11 encrypted
    0, 0, 0, 0,                                      // 12 options
    10, 0, 0, 0,                                     // 13 buffer length
    0, 0, 0, 0,                                      // 14 key path count
    0, 0, 0, 0,                                      // 15 record-type byte flag
    0, 0, 0, 0, 0, 0, 0, 0,                          // 16, 17
    3, 0, 0, 0,                                      // 18 record-type slots
    1, 0, 0, 0,                                      // 19 slot 0: one field
    0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 20 field 0: length, type, texts
    8, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 'A', 0,      //    field 1: length 8, type 8, "A"
    0, 0, 0, 0,                                      //    default type (empty)
    0, 0, 0, 0,                                      // 19 slot 1: undefined
    0, 0, 0, 0,                                      // 19 slot 2: undefined
    0, 0, 0, 0,                                      // 21 key path count
};

TEST(TableDefinition, StoredFormMatchesGoldenBytes) {
  QVTFile table;
  BuildSmallDefinition(table);
  EXPECT_EQ(tabletest::DefinitionImage(table), kSmallDefinition);

  QVTFile loaded;
  EXPECT_EQ(fieldtest::LoadBinary(loaded, kSmallDefinition), 0u);
  EXPECT_EQ(loaded.Definition().FileType(), QVTFile::kByPosition);
  EXPECT_EQ(loaded.Buffer().RecTypeCount(), 1);
  EXPECT_STREQ(loaded.Definition().GetFullName(), "Kunden");
  EXPECT_EQ(tabletest::DefinitionImage(loaded), kSmallDefinition);
}

TEST(TableDefinition, TextFormLoadsToTheSameBinaryDefinition) {
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  const Bytes binary = tabletest::DefinitionImage(table);
  const std::string text = fieldtest::StoreText(table);
  EXPECT_EQ(text.rfind("QVTFile\n", 0), 0u);
  EXPECT_NE(text.find("End QVTFile"), std::string::npos);

  QVTFile loaded;
  fieldtest::LoadText(loaded, text);
  EXPECT_EQ(tabletest::DefinitionImage(loaded), binary);
  EXPECT_EQ(loaded.Keys().KeyCount(), 2);
  EXPECT_EQ(loaded.Keys().GetKeylen(2), 28);
  EXPECT_EQ(loaded.Keys().SubKeyCount(2), 2);
}

TEST(TableDefinition, UndefinedRecordTypeIsRefusedAndTheCurrentOneStays) {
  QVTFile table;
  BuildSmallDefinition(table);
  EXPECT_EQ(table.Buffer().RecTypeCount(), 1);
  try {
    table.SetRecType(1);
    FAIL() << "record type 1 is not defined";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText().GetData(), "Invalid Record Type");
  }
  EXPECT_EQ(table.Buffer().RecType(), 0);
  EXPECT_EQ(table.Buffer().GetDBnFields(), 1);
}

TEST(TableDefinition, FileNames) {
  struct Case {
    const char* name;
    const char* qvt_name;
    const char* db_name;
  };
  const Case cases[] = {
      {"aa", "QVT1AA00", "AA.DB"},     {"ab12", "QVT1AB12", "AB.DB"},
      {"xyz", "XYZ", "XYZ"},           {"QVT1AA00", "QVT1AA00", "AA.DB"},
      {"abc", "ABC", "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(TableFiles::QVTName(c.name).GetData(), c.qvt_name);
    EXPECT_STREQ(TableFiles::DBName(c.name).GetData(), c.db_name);
  }
}

TEST(TableDefinition, ExtendedFileNeedsLinkAndAName) {
  struct Case {
    bool link;
    const char* name;
    bool extended;
  };
  const Case cases[] = {
      {true, "", false},     {true, "LEER", false}, {true, "FREI", false},
      {true, "leer", true},  {true, "frei", true},  {true, "QVT1AB00", true},
      {false, "QVT1AB00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVTFile table;
    table.Definition().SetNames("", "AA", c.name);
    table.Definition().SetRecordLinkFlag(c.link);
    EXPECT_EQ(table.Definition().IsExtendedFile(), c.extended);
  }
}

TEST(TableDefinition, CompareFindsChangesThatNeedAReorganisation) {
  struct Case {
    const char* what;
    void (*change)(QVTFile&);
    bool differs;
  };
  const Case cases[] = {
      {"nothing", [](QVTFile&) {}, false},
      {"extended file name", [](QVTFile& t) { t.Definition().SetNames("Kunden", "AA", "QVT1AB00"); }, false},
      {"access mode", [](QVTFile& t) { t.Definition().SetAccessMode(QVTFile::kAccessVariable); }, false},
      {"key flags", [](QVTFile& t) { t.Keys().Key(2).SetFlags(kKeyIgnoreCase); }, true},
      {"record length", [](QVTFile& t) { t.Definition().SetRecordLength(80); }, true},
      {"field type", [](QVTFile& t) { t.Buffer().GetDBFields()[tabletest::kOrt].SetTy(6); }, true},
      {"symbol", [](QVTFile& t) { t.Buffer().GetDBFields()[tabletest::kOrt].SetSymbol("STADT"); }, true},
      {"record type 1 added",
       [](QVTFile& t) {
         t.Buffer().AllocDBFields(1, 1);
         t.SetRecType(0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QVTFile a;
    QVTFile b;
    tabletest::BuildCustomerDefinition(a);
    tabletest::BuildCustomerDefinition(b);
    c.change(b);
    EXPECT_EQ(a.DBDCompare(b), c.differs);
    EXPECT_FALSE(a.DBDCompare(a));
  }
}

// Record types in slots 0 and 2 loaded, but the comparison counted types up to the number
// defined and asked for the free slot 1: "Invalid Record Type" instead of a result.
TEST(TableDefinition, CompareTakesRecordTypesBySlot) {
  QVTFile gap;
  QVTFile shifted;
  for (QVTFile* t : {&gap, &shifted}) tabletest::BuildCustomerDefinition(*t);
  gap.Buffer().AllocDBFields(2, 1);
  shifted.Buffer().AllocDBFields(1, 1);
  EXPECT_FALSE(gap.DBDCompare(gap));
  EXPECT_TRUE(gap.DBDCompare(shifted));
  EXPECT_TRUE(shifted.DBDCompare(gap));
}

TEST(TableDefinition, LoadingOverAnotherDefinitionReplacesItWhole) {
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  EXPECT_EQ(fieldtest::LoadBinary(table, kSmallDefinition), 0u);
  EXPECT_EQ(table.Keys().KeyCount(), 0);
  EXPECT_EQ(table.Definition().FileType(), QVTFile::kByPosition);
  EXPECT_EQ(tabletest::DefinitionImage(table), kSmallDefinition);
}

}  // namespace
