// The record buffer: where the link, the record-type byte and each field lie, the record
// link's widths, variable-text fields, and the bit inversion of encrypted tables.
#include <gtest/gtest.h>

#include <cstring>

#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tests/table_fixture.h"

namespace {

// Gives the distance in bytes from the start of the record buffer to the data of a field. It only
// means something after AllocRecordBuffer, and only for fields that lie inside that buffer; a
// variable text has its own.
std::ptrdiff_t Offset(QVTFile& table, int field) {
  return table.Buffer().GetDBFields()[field].GetData() - table.Buffer().GetpDBFieldsBuf();
}

// Field data starts at offset 1, and the link and the type byte push it further: with a 4-byte
// link and a type byte, 1 + 4 + 1 = 6. The distances between the fields stay the same in each
// case.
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
    table.Definition().SetRecordLinkFlag(c.link);
    table.Definition().SetRecordTypeByteFlag(c.typeByte);
    // The flag picks the narrow link, 4 bytes instead of 8, so it has to be set before the buffer
    // is laid out.
    if (c.previousGeneration) table.Definition().SetFlag(QVTFile::kFlagPreviousGeneration);
    // Nine more bytes cover the widest prefix, an 8-byte link plus the type byte; the narrower
    // cases leave some of them over.
    table.Definition().SetBufferLength(table.Definition().BufferLength() + 9);
    table.AllocRecordBuffer(c.link ? 1 : 0);
    EXPECT_EQ(Offset(table, tabletest::kNr), c.first);
    EXPECT_EQ(Offset(table, tabletest::kName), c.first + 9);
    EXPECT_EQ(Offset(table, tabletest::kOrt), c.first + 30);
    EXPECT_EQ(Offset(table, tabletest::kNotiz), c.first + 51);
    EXPECT_STREQ(table.Buffer().GetDBFields()[0].GetData(), "");
  }
}

TEST(RecordBuffer, RecordLinkWidths) {
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  table.Definition().SetRecordLinkFlag(true);
  table.Definition().SetFlag(QVTFile::kFlagPreviousGeneration);
  table.Definition().SetBufferLength(table.Definition().BufferLength() + 4);
  table.AllocRecordBuffer(1);
  // Four bytes of 0xFF must read as -1, not 4294967295: the narrow link is signed and is widened
  // with its sign.
  std::memset(table.Buffer().GetpDBFieldsBuf() + 1, 0xFF, 4);
  EXPECT_EQ(table.Buffer().GetRecordLink(), -1);
  table.Buffer().SetRecordLink(0x12345678);
  // The link is stored with its lowest byte first, directly behind the byte at offset 0.
  const unsigned char expected4[] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(std::memcmp(table.Buffer().GetpDBFieldsBuf() + 1, expected4, 4), 0);

  table.Definition().ResetFlag(QVTFile::kFlagPreviousGeneration);
  // The first enlargement made room for 4 link bytes; 4 more make the 8 of the wide link, and the
  // buffer is allocated anew for the new layout.
  table.Definition().SetBufferLength(table.Definition().BufferLength() + 4);
  table.AllocRecordBuffer(1);
  table.Buffer().SetRecordLink(0x0102030405060708);
  EXPECT_EQ(static_cast<unsigned char>(table.Buffer().GetpDBFieldsBuf()[1]), 0x08);
  EXPECT_EQ(static_cast<unsigned char>(table.Buffer().GetpDBFieldsBuf()[8]), 0x01);
  EXPECT_EQ(table.Buffer().GetRecordLink(), 0x0102030405060708);

  QVTFile withoutLink;
  tabletest::BuildCustomerDefinition(withoutLink);
  withoutLink.AllocRecordBuffer(0);
  // Without a link in the definition the value is dropped, and reading gives 0 rather than bytes
  // of the first field.
  withoutLink.Buffer().SetRecordLink(77);
  EXPECT_EQ(withoutLink.Buffer().GetRecordLink(), 0);
}

TEST(RecordBuffer, VariableTextHasItsOwnBufferAndRecordTypesOverlay) {
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  table.Buffer().AllocDBFields(1, 2);
  table.Buffer().GetDBFields()[1] = DBField("TEXT", 300, kTypeVarText);
  table.Buffer().GetDBFields()[2] = DBField("KURZ", 5, 8);
  table.AllocRecordBuffer(0);
  table.SetRecType(1);
  DBField* fields = table.Buffer().GetDBFields();
  EXPECT_EQ(Offset(table, 2), 1);  // the variable text takes no room
  ASSERT_NE(fields[1].GetData(), nullptr);
  // The text's memory may lie on either side of the record buffer, so both sides are accepted.
  EXPECT_TRUE(fields[1].GetData() < table.Buffer().GetpDBFieldsBuf() ||
              fields[1].GetData() > table.Buffer().GetpDBFieldsBuf() + table.Definition().BufferLength());
  // The text fills the declared length of 300 exactly and must come back uncut.
  fields[1] = std::string(300, 'x').c_str();
  EXPECT_EQ(std::strlen(fields[1].GetData()), 300u);
}

TEST(RecordBuffer, InversionKeeps255AndSkipsBinaryFields) {
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  table.AllocRecordBuffer(0);
  DBField* fields = table.Buffer().GetDBFields();
  // The literal is split because "\xFFB" would be read as one hexadecimal escape.
  fields[tabletest::kName] = "A\xFF" "B";
  std::memcpy(fields[tabletest::kNotiz].GetData(), "\x01\x02\x03", 3);
  table.Buffer().InvertTextFields();
  // Each text byte is complemented: 'A' is 0x41 and becomes 0xBE, 'B' is 0x42 and becomes 0xBD.
  EXPECT_EQ(static_cast<unsigned char>(fields[tabletest::kName].GetData()[0]), 0xBE);
  // The complement of 0xFF is 0, which would end the string early, so this byte stays as it is.
  EXPECT_EQ(static_cast<unsigned char>(fields[tabletest::kName].GetData()[1]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(fields[tabletest::kName].GetData()[2]), 0xBD);
  EXPECT_EQ(fields[tabletest::kName].GetData()[3], '\0');
  EXPECT_EQ(fields[tabletest::kNotiz].GetData()[0], '\x01');
  // Inverting twice restores the text, so the same call serves both directions.
  table.Buffer().InvertTextFields();
  EXPECT_STREQ(fields[tabletest::kName].GetData(), "A\xFF" "B");
}

}  // namespace
