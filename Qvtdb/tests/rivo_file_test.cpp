// Tests of the Rivo reader: records closed by markers with extra and missing values,
// values that only look like markers, values kept by a caller across records, binary
// values over several lines cut to the field, numbers kept as a record held them or
// converted, OEM lines, the end of the file with and without a closing marker, key
// copies, and the symbol files of every kind, damaged descriptors included.
#include "Qvtdb/tables/rivo_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/fields/field_type.h"
#include "Qvtdb/tests/file_test_util.h"
#include "Qvtdb/tests/table_fixture.h"

namespace {

using qvtdb_test::WriteBytes;
using Values_t = std::vector<std::string>;

std::string Text(const SString& s) {
  return std::string(s.Len() > 0 ? s.GetData() : "", static_cast<std::size_t>(s.Len()));
}

class RivoFileTest : public ::testing::Test {
 protected:
  // A reader over `lines` (joined with CR LF) with `counts` text symbols per kind.
  void OpenWith(const std::string& content, std::vector<int> counts) {
    WriteBytes(install_.File("DATA.RIV"), content);
    for (int kind = 0; kind < RivoFile::kKinds; ++kind) {
      std::string list = "header line\r\nSYMBOLE\r\n";
      for (int i = 0; i < counts[static_cast<std::size_t>(kind)]; ++i)
        list += "S" + std::to_string(i) + "\r\n";
      const std::string name = install_.File("KIND" + std::to_string(kind) + ".SYM");
      WriteBytes(name, list);
      ASSERT_EQ(rivo_.ReadSymbols(kind, name.c_str()), counts[static_cast<std::size_t>(kind)]);
    }
    ASSERT_EQ(rivo_.OpenRivo(install_.File("DATA.RIV").c_str()), 0);
  }
  std::vector<std::string> Values(int kind) {
    std::vector<std::string> values;
    for (int i = 0; i < rivo_.SymbolCount(kind); ++i) values.push_back(Text(rivo_.Value(kind, i)));
    return values;
  }

  tabletest::Installation install_;
  RivoFile rivo_;
};

TEST_F(RivoFileTest, ReadsRecordGroupsUpToTheirMarkers) {
  OpenWith(
      "K1\r\n v2  \r\n*faktu*\r\n"            // main record, third value missing
      "L1\r\nL2\r\nextra\r\n*text*   \r\n"    // linked record with a value too many
      "T1\r\n*eor*\r\n"                       // text record closes the group
      "K2\r\n*star value\r\n*EOR*\r\n*eor*\r\n",  // only exact markers end a record
      {3, 2, 2});
  EXPECT_EQ(rivo_.ReadRecord(0), RivoFile::kLinkedRecord);
  EXPECT_EQ(Values(0), (Values_t{"K1", " v2", ""}));
  EXPECT_EQ(rivo_.ReadRecord(1), RivoFile::kTextRecord);
  EXPECT_EQ(Values(1), (Values_t{"L1", "L2"}));
  EXPECT_EQ(rivo_.ReadRecord(2), RivoFile::kEndOfGroup);
  EXPECT_EQ(Values(2), (Values_t{"T1", ""}));
  EXPECT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(Values(0), (Values_t{"K2", "*star value", "*EOR*"}));
  EXPECT_TRUE(rivo_.AtEnd());
  EXPECT_EQ(rivo_.ReadRecord(0), RivoFile::kEnd);
}

TEST_F(RivoFileTest, RecordWithoutClosingMarkerEndsWithTheFile) {
  OpenWith("A\r\nB\r\n*eor*\r\nC\r\n", {2, 0, 0});
  EXPECT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(rivo_.ReadRecord(0), RivoFile::kEnd);
  EXPECT_EQ(Values(0), (Values_t{"C", ""}));
  EXPECT_EQ(rivo_.ReadRecord(0), RivoFile::kEnd);
}

// The next record's values of the same lengths go into the buffers of the values before
// them: a copy that a caller kept must keep its own text.
TEST_F(RivoFileTest, KeptValuesStayWhenTheNextRecordHasValuesOfTheSameLength) {
  OpenWith("AB\r\n12\r\n*eor*\r\nCD\r\n345\r\n*eor*\r\nEF\r\n*eor*\r\n", {2, 0, 0});
  ASSERT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  const SString kept = rivo_.Value(0, 0);
  ASSERT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(Values(0), (Values_t{"CD", "345"}));
  EXPECT_EQ(Text(kept), "AB");
  ASSERT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(Values(0), (Values_t{"EF", ""}));
  EXPECT_EQ(Text(kept), "AB");
}

TEST_F(RivoFileTest, LineNumberCountsTheLinesReadIncludingBinaryParts) {
  OpenWith("A\r\n*bin*\r\n2;\r\n41 42 \r\n*endbin*\r\n*eor*\r\nC\r\n*eor*\r\n", {2, 0, 0});
  EXPECT_EQ(rivo_.LineNumber(), 0);
  EXPECT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(rivo_.LineNumber(), 6);
  EXPECT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(rivo_.LineNumber(), 8);
}

TEST_F(RivoFileTest, BinaryValuesDecodeIntoFieldsOfAnyLength) {
  std::string first_line = "20;";
  for (int i = 0; i < 16; ++i) first_line += std::string("0") + "0123456789ABCDEF"[i] + " ";
  OpenWith("*bin*\r\n" + first_line + "\r\n10 11 12 FF \r\n*endbin*\r\nafter\r\n*eor*\r\n",
           {3, 0, 0});
  ASSERT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(Text(rivo_.Value(0, 0)).substr(0, 8), "*bin*20;");
  EXPECT_EQ(Text(rivo_.Value(0, 1)), "after");

  DBFieldBase wide(32, kTypeBinary);
  wide.Alloc();
  DBFieldBase narrow(8, kTypeBinary);
  narrow.Alloc();
  narrow.Copy("xxxxxxxx");
  DBFieldBase text(10, kTypeFreeText);
  text.Alloc();
  rivo_.FieldLink(0, 0) = &wide;
  rivo_.CopyFields(0);
  rivo_.FieldLink(0, 0) = &narrow;
  rivo_.FieldLink(0, 1) = &text;
  rivo_.CopyFields(0);

  std::string expected;
  for (int i = 0; i < 16; ++i) expected += static_cast<char>(i);
  expected += "\x10\x11\x12\xFF";
  EXPECT_EQ(std::string(wide.GetData(), 32), expected + std::string(12, '\0'));
  EXPECT_EQ(std::string(narrow.GetData(), 9), expected.substr(0, 8) + '\0');
  EXPECT_STREQ(text.GetData(), "after");
  for (DBFieldBase* field : {&wide, &narrow, &text}) field->Delete();  // fields own what Alloc made
}

TEST_F(RivoFileTest, BinaryDecodingStopsAtDamage) {
  struct Case {
    const char* value;
    int capacity;
    std::string bytes;
  };
  const Case cases[] = {
      {"*bin*3;0A 0B 0C ", 10, "\x0A\x0B\x0C"},
      {"*bin*3;0A0B0C", 10, "\x0A\x0B\x0C"},           // blanks are optional
      {"*bin*5;0A 0B ", 10, std::string("\x0A\x0B\0\0\0", 5)},  // count beyond the pairs
      {"*bin*3;0A zz 0C ", 10, std::string("\x0A\0\0", 3)},     // no hex pair
      {"*bin*3;0A 0B00C ", 10, std::string("\x0A\x0B\0", 3)},  // a pair without its blank
      {"*bin*3;0A 0B 0C", 10, "\x0A\x0B\x0C"},             // the last blank trimmed
      {"*bin*3;0A zz 0C", 10, std::string("\x0A\0\0", 3)},
      {"*bin*3;0a 0b ", 10, std::string(3, '\0')},                // lower case is no digit
      {"*bin*3 0A 0B 0C", 10, ""},                                // no semicolon
      {"*bin*0;0A ", 10, ""},
      {"*bin*99999999999999999999;0A ", 2, std::string("\x0A\0", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(qvtdb::DecodeRivoBinary(c.value, c.capacity), c.bytes);
    // Into a field that held other bytes: those the pairs do not reach become zero.
    std::string field(static_cast<std::size_t>(c.capacity), '\x55');
    const int count = qvtdb::DecodeRivoBinaryInto(c.value, field.data(), c.capacity);
    EXPECT_EQ(field.substr(0, static_cast<std::size_t>(count)), c.bytes);
  }
}

TEST_F(RivoFileTest, OemLinesBecomeAnsi) {
  OpenWith("M\x81ller\r\n*eor*\r\nM\x81ller\r\n*eor*\r\n", {1, 0, 0});
  rivo_.SetOem(true);
  ASSERT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(Text(rivo_.Value(0, 0)), "M\xFCller");  // 850 0x81 is 1252 0xFC
  rivo_.SetOem(false);
  ASSERT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(Text(rivo_.Value(0, 0)), "M\x81ller");
}

TEST_F(RivoFileTest, KeyFieldsTellRecordsWithoutKey) {
  OpenWith("   \r\nname\r\n*eor*\r\n42\r\nname\r\n*eor*\r\n", {2, 0, 0});
  DBFieldBase key(8, kTypeFreeText);
  key.Alloc();
  rivo_.FieldLink(0, 0) = &key;
  EXPECT_EQ(rivo_.CopyKeyFields(0), 0);  // no key links: never "without key"
  rivo_.AllocPrimaryKeyFieldLinks(0, 2);
  rivo_.KeyLink(0, 0) = 0;  // the second link names no symbol
  ASSERT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(rivo_.CopyKeyFields(0), 1);
  ASSERT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  EXPECT_EQ(rivo_.CopyKeyFields(0), 0);
  EXPECT_STREQ(key.GetData(), "42");
  key.Delete();
}

TEST_F(RivoFileTest, NumbersKeepTheirBytesOrAreConverted) {
  struct Case {
    int code;
    int length;
    const char* value;
    std::string stored;
  };
  const Case cases[] = {
      {0, 8, "100", "100"},                  // as a record held it: kept
      {0, 8, "00000100", "00000100"},
      {0, 8, "     100", "     100"},
      {2, 10, "12.5", "12.5"},
      {0, 8, "", ""},                        // an empty number stays empty
      {kTypeYesNo, 1, "", ""},
      {0, 8, "   100", "     100"},          // from a narrower field: aligned anew
      {2, 10, "2.675", "      2.68"},        // more decimals than the field has
      {0, 8, "1,5", "       1"},             // no plain number
      {0, 8, "+5", "       5"},
      {0, 4, "12345", "2345"},               // wider than the field
      {kTypeYesNo, 1, "ja", "1"},
      {10, 10, "1.2.2024", "01.02.2024"},
  };
  std::string lines;
  for (const Case& c : cases) lines += std::string(c.value) + "\r\n";
  OpenWith(lines + "*eor*\r\n", {static_cast<int>(std::size(cases)), 0, 0});
  ASSERT_EQ(rivo_.ReadRecord(0), RivoFile::kEndOfGroup);
  std::vector<DBFieldBase> fields;
  fields.reserve(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    fields.emplace_back(cases[i].length, cases[i].code);
    fields.back().Alloc();
    fields.back().Copy("xxxxxxxxxx");
    rivo_.FieldLink(0, static_cast<int>(i)) = &fields.back();
  }
  rivo_.CopyFields(0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].value);
    std::string stored = cases[i].stored;
    stored.resize(static_cast<std::size_t>(cases[i].length) + 1, '\0');
    EXPECT_EQ(std::string(fields[i].GetData(), stored.size()), stored);
  }
  // An empty number is a key all the same (the index takes it as 0).
  rivo_.AllocPrimaryKeyFieldLinks(0, 1);
  rivo_.KeyLink(0, 0) = 4;
  EXPECT_EQ(rivo_.CopyKeyFields(0), 0);
  for (DBFieldBase& field : fields) field.Delete();
}

// A descriptor block: 16-bit (tag, length) or 32-bit (tag, 0, length) head, then data.
std::string Block(bool wide, int tag, const std::string& data, int length = -1) {
  const int head = wide ? 12 : 4;
  if (length < 0) length = head + static_cast<int>(data.size());
  std::string bytes(static_cast<std::size_t>(head), '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  if (wide) {
    qvtcom::PutI32(p, tag);
    qvtcom::PutI32(p + 8, length);
  } else {
    qvtcom::PutU16(p, static_cast<std::uint16_t>(tag));
    qvtcom::PutU16(p + 2, static_cast<std::uint16_t>(length));
  }
  bytes += data;
  if (length % 2 != 0) bytes += '\0';
  return bytes;
}

std::string Count(bool wide, int n) {
  std::string bytes(wide ? 4 : 2, '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  if (wide)
    qvtcom::PutI32(p, n);
  else
    qvtcom::PutU16(p, static_cast<std::uint16_t>(n));
  return bytes;
}

TEST_F(RivoFileTest, SymbolFilesOfEveryKind) {
  const std::string names = std::string("NR\0NAME\0ORT\0", 12);
  const std::string end16 = Block(false, 9999, "");
  const std::string end32 = Block(true, 9999, "");
  struct Case {
    const char* what;
    const char* file;
    std::string content;
    std::vector<std::string> symbols;  // empty with `fails`
    bool fails = false;
  };
  const Case cases[] = {
      {"text list", "LIST.TXT", "skipped\r\nSYMBOLE\r\nNR\r\nNAME\r\n", {"NR", "NAME"}},
      {"text list without SYMBOLE", "LIST.TXT", "NR\r\nNAME\r\n", {}},
      {"16-bit descriptor, last list counts", "OLD.DBD",
       Block(false, 3, "abc") + Block(false, 16, Count(false, 1) + std::string("X\0", 2)) +
           Block(false, 16, Count(false, 3) + names) + end16,
       {"NR", "NAME", "ORT"}},
      {"32-bit descriptor", "old.dbd",
       Block(true, 0, "xy") + Block(true, 16, Count(true, 3) + names) + end32,
       {"NR", "NAME", "ORT"}},
      {"block length 0", "BAD.DBD", Block(false, 3, "", 0) + end16, {}, true},
      {"block beyond the data", "BAD.DBD", Block(false, 3, "abc", 400), {}, true},
      {"count beyond the data", "BAD.DBD", Block(false, 16, Count(false, 900) + names) + end16,
       {}, true},
      {"name beyond its block", "BAD.DBD",
       Block(false, 16, Count(false, 1) + "NR") + Block(false, 4, std::string(4, '\0')) + end16,
       {}, true},
      {"32-bit count negative", "BAD.DBD", Block(true, 16, Count(true, -1)) + end32, {}, true},
      {"too short", "BAD.DBD", "ab", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = install_.File(c.file);
    WriteBytes(path, c.content);
    RivoFile rivo;
    if (c.fails) {
      EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { rivo.ReadSymbols(0, path.c_str()); }),
                "Kann Symboldatei " + path + " nicht oeffnen");
      EXPECT_EQ(rivo.SymbolCount(0), 0);
      continue;
    }
    ASSERT_EQ(rivo.ReadSymbols(1, path.c_str()), static_cast<int>(c.symbols.size()));
    for (std::size_t i = 0; i < c.symbols.size(); ++i)
      EXPECT_EQ(Text(rivo.Symbol(1, static_cast<int>(i))), c.symbols[i]);
  }
}

TEST_F(RivoFileTest, DefinitionSymbolsAndTheDefaultFile) {
  rivo_.TableName(0) = "AA";
  ASSERT_EQ(rivo_.ReadSymbols(0, ""), 4);  // the form folder's AA.DB
  EXPECT_EQ(Text(rivo_.Symbol(0, 0)), "NR");
  EXPECT_EQ(Text(rivo_.Symbol(0, 3)), "NOTIZ");
  const std::string missing = install_.File("NONE.DB");
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { rivo_.ReadSymbols(0, missing.c_str()); }),
            "Kann Symboldatei " + missing + " nicht oeffnen");
  EXPECT_EQ(rivo_.SymbolCount(0), 4);  // kept
  rivo_.TableName(1) = "ZZ";         // no definition for the linked table
  EXPECT_NE(qvtdb_test::ErrorTextOf([&] { rivo_.ReadSymbols(2, ""); }), "<no error>");
}

}  // namespace
