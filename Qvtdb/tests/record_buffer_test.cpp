// The record buffer: where the link, the record-type byte and each field lie, the record
// link's widths, variable-text fields, and the bit inversion of encrypted tables.
#include <gtest/gtest.h>

#include <cstring>

#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tests/table_fixture.h"

namespace {

std::ptrdiff_t Offset(QVTFile& table, int field) {
  return table.GetDBFields()[field].GetData() - table.GetpDBFieldsBuf();
}

TEST(RecordBuffer, FieldsFollowLinkAndTypeByte) {
  struct Case {
    const char* what;
    bool link;
    bool previousGeneration;
    bool typeByte;
    std::ptrdiff_t first;
  };
  const Case cases[] = {
      {"plain", false, false, false, 1},
      {"8-byte link", true, false, false, 9},
      {"4-byte link", true, true, false, 5},
      {"type byte", false, false, true, 2},
      {"4-byte link and type byte", true, true, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QVTFile table;
    tabletest::BuildCustomerDefinition(table);
    table.SetRecordLinkFlag(c.link);
    table.SetRecordTypeByteFlag(c.typeByte);
    if (c.previousGeneration) table.SetFlag(QVTFile::kFlagPreviousGeneration);
    table.SetBufferLength(table.BufferLength() + 9);
    table.AllocRecordBuffer(c.link ? 1 : 0);
    EXPECT_EQ(Offset(table, tabletest::kNr), c.first);
    EXPECT_EQ(Offset(table, tabletest::kName), c.first + 9);
    EXPECT_EQ(Offset(table, tabletest::kOrt), c.first + 30);
    EXPECT_EQ(Offset(table, tabletest::kNotiz), c.first + 51);
    EXPECT_STREQ(table.GetDBFields()[0].GetData(), "");
  }
}

TEST(RecordBuffer, RecordLinkWidths) {
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  table.SetRecordLinkFlag(true);
  table.SetFlag(QVTFile::kFlagPreviousGeneration);
  table.SetBufferLength(table.BufferLength() + 4);
  table.AllocRecordBuffer(1);
  std::memset(table.GetpDBFieldsBuf() + 1, 0xFF, 4);
  EXPECT_EQ(table.GetRecordLink(), -1);
  table.SetRecordLink(0x12345678);
  const unsigned char expected4[] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(std::memcmp(table.GetpDBFieldsBuf() + 1, expected4, 4), 0);

  table.ResetFlag(QVTFile::kFlagPreviousGeneration);
  table.SetBufferLength(table.BufferLength() + 4);
  table.AllocRecordBuffer(1);
  table.SetRecordLink(0x0102030405060708);
  EXPECT_EQ(static_cast<unsigned char>(table.GetpDBFieldsBuf()[1]), 0x08);
  EXPECT_EQ(static_cast<unsigned char>(table.GetpDBFieldsBuf()[8]), 0x01);
  EXPECT_EQ(table.GetRecordLink(), 0x0102030405060708);

  QVTFile withoutLink;
  tabletest::BuildCustomerDefinition(withoutLink);
  withoutLink.AllocRecordBuffer(0);
  withoutLink.SetRecordLink(77);
  EXPECT_EQ(withoutLink.GetRecordLink(), 0);
}

TEST(RecordBuffer, VariableTextHasItsOwnBufferAndRecordTypesOverlay) {
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  table.AllocDBFields(1, 2);
  table.GetDBFields()[1] = DBField("TEXT", 300, kTypeVarText);
  table.GetDBFields()[2] = DBField("KURZ", 5, 8);
  table.AllocRecordBuffer(0);
  table.SetRecType(1);
  DBField* fields = table.GetDBFields();
  EXPECT_EQ(Offset(table, 2), 1);  // the variable text takes no room
  ASSERT_NE(fields[1].GetData(), nullptr);
  EXPECT_TRUE(fields[1].GetData() < table.GetpDBFieldsBuf() ||
              fields[1].GetData() > table.GetpDBFieldsBuf() + table.BufferLength());
  fields[1] = std::string(300, 'x').c_str();
  EXPECT_EQ(std::strlen(fields[1].GetData()), 300u);
}

TEST(RecordBuffer, InversionKeeps255AndSkipsBinaryFields) {
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  table.AllocRecordBuffer(0);
  DBField* fields = table.GetDBFields();
  fields[tabletest::kName] = "A\xFF" "B";
  std::memcpy(fields[tabletest::kNotiz].GetData(), "\x01\x02\x03", 3);
  table.InvertTextFields();
  EXPECT_EQ(static_cast<unsigned char>(fields[tabletest::kName].GetData()[0]), 0xBE);
  EXPECT_EQ(static_cast<unsigned char>(fields[tabletest::kName].GetData()[1]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(fields[tabletest::kName].GetData()[2]), 0xBD);
  EXPECT_EQ(fields[tabletest::kName].GetData()[3], '\0');
  EXPECT_EQ(fields[tabletest::kNotiz].GetData()[0], '\x01');
  table.InvertTextFields();
  EXPECT_STREQ(fields[tabletest::kName].GetData(), "A\xFF" "B");
}

}  // namespace
