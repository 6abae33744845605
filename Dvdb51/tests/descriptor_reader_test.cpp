// The descriptor readers: text descriptors (".DSC") and binary descriptors (".DBD") decoded
// into a Descriptor, the value splitting of read_genline, and descriptors that break the
// format or the engine's limits refused with a message that names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dvdb51/descriptor/dbd_reader.h"
#include "Dvdb51/descriptor/descriptor_text.h"
#include "Dvdb51/descriptor/dsc_reader.h"
#include "Dvdb51/tests/descriptor_test_support.h"
#include "Dvdb51/tests/engine_test_support.h"
#include "testsupport/child_process.h"

namespace {

using dvdb51::Descriptor;
using dvdb51_test::DbdBuilder;
using dvdb51_test::DscText;

// The engine is started before each test. The tests look up names through descriptor_name_list(),
// which takes no descriptor, so they read it right after the call that filled it.
class DescriptorReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { dvdb51_test::StartEngine(); }
};

// A keyed customer file: two names, one key over fields 1 and 2, three fields.
std::vector<std::string> CustomerDsc(const std::string& first_line) {
  // The order of the lines is the format: first line, name count and names, key count and keys,
  // field count, one line per field, then nine values per field. The line "irgendwas" ahead of
  // "SYMBOLE" must not disturb the symbols that follow.
  return {first_line,
          "2",
          "QVT-KU00",
          "QVT-KU01",
          "1",
          "1,12",
          "3,70",
          "40,3",
          "-8,4",
          "10,10",
          "0,0,0,0,0,16,0,0,0",
          "0,0,0,0,0,0,0,0,0",
          "0,0,0,0,0,0,0,0,0",
          "0",
          "irgendwas",
          "SYMBOLE",
          "NAME",
          "ORT",
          "DATUM"};
}

TEST_F(DescriptorReaderTest, TextDescriptorFirstLines) {
  struct Case {
    std::string first_line;
    int access_type;
    int storage_kind;
    int decision;
  };
  // 38 is 6 plus 32: the extra bit does not stay in access_type but turns the decision from 0 to
  // 1. The opening name QVT1XX00 matches none of the descriptor's names.
  const Case cases[] = {{"6,3", 6, 3, 0}, {"38,3", 6, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    Descriptor d;
    EXPECT_EQ(dvdb51::read_dsc(&d, DscText(CustomerDsc(c.first_line)), "QVT1XX00", "KU01.DSC"),
              c.decision);
    EXPECT_EQ(d.access_type, c.access_type);
    EXPECT_EQ(d.storage_kind, c.storage_kind);
    // Without the 0x08 bit no line is taken as the file's name.
    EXPECT_TRUE(d.file_name.empty());
  }
  // 0x08: the second line carries the file's name, in its stored form.
  std::vector<std::string> lines = CustomerDsc("14,3");
  // 14 is 6 plus 8, and the name has to stand directly behind the first line, ahead of the name
  // count.
  lines.insert(lines.begin() + 1, "QVT-ZZ99");
  Descriptor d;
  dvdb51::read_dsc(&d, DscText(lines), "QVT1XX00", "KU01.DSC");
  EXPECT_EQ(d.access_type, 6);
  // The stored form replaces the "-" by "1" and the final "99" by "00".
  EXPECT_EQ(d.file_name, "QVT1ZZ00");
}

TEST_F(DescriptorReaderTest, TextDescriptorNamesFieldsAndSymbols) {
  Descriptor d;
  // The first name is the opening file's own and a second one follows: records carry a
  // record-number area.
  EXPECT_EQ(dvdb51::read_dsc(&d, DscText(CustomerDsc("6,3")), "QVT1KU00", "KU01.DSC"), 2);
  // Eight-character names take the stored form ("1" fourth, "00" last).
  EXPECT_EQ(dvdb51::descriptor_name_list()[0], "QVT1KU00");
  // "QVT-KU01" also loses its own last digits, so both entries are equal here.
  EXPECT_EQ(dvdb51::descriptor_name_list()[1], "QVT1KU00");
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].first_field, 1);
  EXPECT_EQ(d.keys[0].length, 12);
  ASSERT_EQ(d.fields.size(), 3u);
  EXPECT_EQ(d.fields[0].length(), 40);
  EXPECT_EQ(d.fields[0].type_code(), 3);
  EXPECT_EQ(d.fields[0].flags, 0x10);  // from the sixth of its nine values
  EXPECT_EQ(d.fields[1].length(), 8);
  EXPECT_EQ(d.fields[1].type_code(), 4);
  EXPECT_EQ(d.fields[1].flags, 0x40);  // its length was given negative
  EXPECT_EQ(d.fields[2].symbol, "DATUM");
  // Each field takes its length plus one byte, and the record one more: 41 + 9 + 11 + 1 = 62. The
  // 70 beside the field count is not what record_size reports.
  EXPECT_EQ(d.record_size, 41 + 9 + 11 + 1);
  EXPECT_EQ(d.page_size, 506);
}

TEST_F(DescriptorReaderTest, FieldLineWithNegativeLength) {
  // The smallest keyed form: an empty name, one key, one field, and "SYMBOLE" directly after the
  // "0".
  std::vector<std::string> lines = {
      "6,2", "1", "", "1", "1,12", "1,13", "-12,8", "0,0,0,0,0,0,0,0,0", "0", "SYMBOLE", "NAME"};
  Descriptor d;
  dvdb51::read_dsc(&d, DscText(lines), "QVT1AB00", "AB01.DSC");
  ASSERT_EQ(d.fields.size(), 1u);
  EXPECT_EQ(d.fields[0].length(), 12);
  EXPECT_EQ(d.fields[0].type_code(), 8);
  // The minus sign survives only as this flag; length() returns the plain 12.
  EXPECT_EQ(d.fields[0].flags, 0x40);
}

TEST_F(DescriptorReaderTest, GenLineValues) {
  // A comma inside quotes belongs to the text, and "12x" counts as its leading number 12.
  std::string_view text = "\"Meier, Hans\",12x,-3\r\nnext\r\n";
  std::vector<dvdb51::GenValue> values;
  dvdb51::read_genline(&text, &values, 3);
  EXPECT_EQ(values[0].text, "Meier, Hans");
  EXPECT_EQ(values[1].number, 12);
  EXPECT_EQ(values[2].number, -3);
  // The view has been moved past the line and its line end, so the next call starts at the next
  // line.
  EXPECT_EQ(text, "next\r\n");

  struct Case {
    std::string text;
    int n;
    const char* message;
  };
  // In order: more values than asked for, a quote that is never closed, the end-of-file character
  // in place of a line, and a last line without a line end.
  const Case faults[] = {
      {"1,2,3\r\n", 2, "Fehler Anzahl Argumente in read_genline ()"},
      {"\"offen,2\r\n", 2, "Syntaxerror DSC-File"},
      {"\x1A", 1, "EOF in read_genline ()"},
      {"1,2", 2, "EOF in read_genline ()"},
  };
  for (const Case& c : faults) {
    SCOPED_TRACE(c.text);
    // read_genline moves the view it is given, so each case gets its own and c.text stays whole
    // for the trace.
    std::string_view rest = c.text;
    const auto report = dvdb51_test::ReportOf([&] { dvdb51::read_genline(&rest, &values, c.n); });
    EXPECT_EQ(dvdb51_test::Utf8(report.text), c.message);
  }
}

TEST_F(DescriptorReaderTest, ReadLineStopsAtEndOfFileCharacter) {
  // The literal is split after \x1A because the "d" of "drei" is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  std::string_view text =
      "eins\r\nzwei\n\x1A"
      "drei\r\n";
  std::string line;
  // The limit of 3 cuts the line to "ein", yet the rest of it is consumed: the next call returns
  // "zwei", which ends in a line feed alone.
  EXPECT_EQ(dvdb51::read_line(&text, 3, &line), 0);
  EXPECT_EQ(line, "ein");
  EXPECT_EQ(dvdb51::read_line(&text, 80, &line), 0);
  EXPECT_EQ(line, "zwei");
  // Text behind the end-of-file character is not reached, although "drei" is a complete line.
  EXPECT_EQ(dvdb51::read_line(&text, 80, &line), -1);
}

// A keyed binary descriptor: two fields, one key, symbol names, the given type-11 record.
DbdBuilder CustomerDbd() {
  // In the field record each field has six values. The first holds the length in its low byte, so
  // 8 * 256 + 12 is a field of 12; the fifth holds the flags and the sixth the mark.
  DbdBuilder b;
  // The header gives a record size of 39, which is 4 more than the 35 the reader is expected to
  // store.
  b.Header(0x26, 2, "Kunden", "", 2, 1, 2, 1 + 13 + 21 + 4)
      .Record(2)
      .Text("QVT1KU00")
      .Text("QVT1KU01")
      .Record(5)
      .Values({1, 12, 1})
      .Record(6)
      .Values({8 * 256 + 12, 0, 0, 0, 0x10, 0, 8 * 256 + 20, 0, 0, 0, 0, 'g'})
      .Record(3)
      .Values({1, 2, 3})
      .Record(16)
      .Text("NAME")
      .Text("BEMERKUNG")
      .Record(7)
      .Text("Name")
      .Text("Bemerkung");
  return b;
}

TEST_F(DescriptorReaderTest, BinaryDescriptor) {
  Descriptor d;
  // The 0x20 in the header flags gives decision 1, as 38 does in a text descriptor. In context 0
  // the second name does not change that.
  EXPECT_EQ(dvdb51::read_dbd(&d, CustomerDbd().Finish(), 0, "KU00.DBD"), 1);
  EXPECT_EQ(d.access_type, 6);
  EXPECT_EQ(d.storage_kind, 2);
  EXPECT_EQ(d.descriptor_name, "Kunden");
  EXPECT_EQ(d.name_count, 2);
  // Unlike names in a text descriptor, this one keeps its last digits.
  EXPECT_EQ(dvdb51::descriptor_name_list()[1], "QVT1KU01");
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].flags, 1);
  ASSERT_EQ(d.fields.size(), 2u);
  EXPECT_EQ(d.fields[0].length(), 12);
  EXPECT_EQ(d.fields[0].flags, 0x10);
  EXPECT_EQ(d.fields[1].mark, 'g');
  EXPECT_EQ(d.fields[1].symbol, "BEMERKUNG");
  EXPECT_EQ(d.fields[1].texts[0], "Bemerkung");
  EXPECT_EQ(d.fields[1].texts[1], "");  // area 8 is missing
  // One byte for the record and one for each field beside its length: 1 + (12 + 1) + (20 + 1) =
  // 35.
  EXPECT_EQ(d.record_size, 1 + 13 + 21);
  EXPECT_EQ(d.page_size, 506);
  // Context 2 of the engine's table takes a second name as the record-number area's sign.
  EXPECT_EQ(dvdb51::read_dbd(&d, CustomerDbd().Finish(), 2, "KU00.DBD"), 2);
}

TEST_F(DescriptorReaderTest, BinaryDescriptorFileTypeRecord) {
  struct Case {
    int slot;
    int exclusive;
    int inverted;
    int page_size;
  };
  // The page size is the slot less 6, so 262 gives 256 and 512 gives 506; slot 0 gives the same
  // 506. Of the exclusive value only the lowest bit counts, so 2 is not exclusive.
  const Case cases[] = {{0, 0, 0, 506}, {262, 1, 1, 256}, {512, 2, 0, 506}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    Descriptor d;
    // FileType returns a reference to the temporary builder, which lives until the end of this
    // statement; the chain must not be split by keeping that reference.
    dvdb51::read_dbd(&d, CustomerDbd().FileType(c.slot, c.exclusive, c.inverted).Finish(), 0,
                     "KU00.DBD");
    EXPECT_EQ(d.page_size, c.page_size);
    EXPECT_EQ(d.exclusive, (c.exclusive & 1) != 0);
    EXPECT_EQ(d.inverted_texts, c.inverted != 0);
  }
}

// Descriptors the engine must not trust: each is refused with a message naming it.
TEST_F(DescriptorReaderTest, DamagedBinaryDescriptorsAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message_part;
  };
  // Unfinished() closes the last record without writing an end record, so bytes appended here are
  // read as the next record's head.
  std::string short_record = CustomerDbd().Unfinished();
  short_record += std::string("\x07\x00\x02\x00\x00\x00", 6);  // length 2 < head: endless walk
  // The head claims 0x40, that is 64 bytes, but only its own 6 are there. The explicit count is
  // needed because the literal contains zero bytes.
  std::string past_end = CustomerDbd().Unfinished() + std::string("\x07\x00\x40\x00\x00\x00", 6);
  DbdBuilder many_names;
  many_names.Header(6, 2, "X", "", 31, 0, 0);
  DbdBuilder fields_missing;
  // The header counts three fields, while the field record holds the six values of just one.
  fields_missing.Header(6, 2, "X", "", 1, 0, 3).Record(6).Values({8 * 256 + 1, 0, 0, 0, 0, 0});
  DbdBuilder many_fields;
  many_fields.Header(6, 2, "X", "", 1, 0, 561);
  DbdBuilder long_key;
  long_key.Header(6, 2, "X", "", 1, 1, 1)
      .Record(5)
      .Values({1, 200, 0})
      .Record(6)
      .Values({8 * 256 + 10, 0, 0, 0, 0, 0});
  DbdBuilder key_field;
  // The key starts at field 2 of a descriptor with a single field.
  key_field.Header(6, 2, "X", "", 1, 1, 1)
      .Record(5)
      .Values({2, 10, 0})
      .Record(6)
      .Values({8 * 256 + 10, 0, 0, 0, 0, 0});
  DbdBuilder key_run;  // the key's only field says the key goes on
  key_run.Header(6, 2, "X", "", 1, 1, 1)
      .Record(5)
      .Values({1, 10, 0})
      .Record(6)
      .Values({8 * 256 + 10, 0, 0, 0, 0x10, 0});
  DbdBuilder few_texts;
  // Two fields but one symbol text, so the message names field 2 as the first without one.
  few_texts.Header(6, 2, "X", "", 1, 0, 2)
      .Record(6)
      .Values({8 * 256 + 10, 0, 0, 0, 0, 0, 8 * 256 + 10, 0, 0, 0, 0, 0})
      .Record(16)
      .Text("EINS");
  DbdBuilder record_size;
  // A single field of 10 needs 12 bytes by the size rule, so the stated 99 cannot be right.
  record_size.Header(6, 2, "X", "", 1, 0, 1, 99).Record(6).Values({8 * 256 + 10, 0, 0, 0, 0, 0});
  DbdBuilder no_header;
  no_header.Record(6).Values({1});
  const Case cases[] = {
      {"record shorter than its head", short_record, "Satzlänge 2"},
      {"record past the end", past_end, "reicht über das Dateiende"},
      {"no end record", CustomerDbd().Unfinished(), "ohne Endesatz"},
      {"31 names", many_names.Finish(), "Anzahl Namen 31"},
      {"fewer fields than counted", fields_missing.Finish(), "Feldsatz: Satz zu kurz"},
      {"561 fields", many_fields.Finish(), "Zu viele Felder"},
      {"key length 200", long_key.Finish(), "Schlüssellänge 200"},
      {"key on a missing field", key_field.Finish(), "Feld 2 existiert nicht"},
      {"key run past the last field", key_run.Finish(), "über das letzte Feld"},
      {"fewer texts than fields", few_texts.Finish(), "Texte fehlen ab Feld 2"},
      {"record size", record_size.Finish(), "Satzgröße 99"},
      {"fields before the header", no_header.Finish(), "vor dem Kopfsatz"},
      {"empty", std::string(), "ohne Endesatz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Descriptor d;
    const auto report =
        dvdb51_test::ReportOf([&] { dvdb51::read_dbd(&d, c.bytes, 0, "C:\\FORM\\KU00.DBD"); });
    const std::string text = dvdb51_test::Utf8(report.text);
    EXPECT_NE(text.find(c.message_part), std::string::npos) << text;
    // The message about too many fields is the one that need not name the descriptor; the others
    // must contain its file name.
    if (std::string(c.message_part) != "Zu viele Felder") {
      EXPECT_NE(text.find("KU00.DBD"), std::string::npos) << text;
    }
  }
}

TEST_F(DescriptorReaderTest, DamagedTextDescriptorsAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* message_part;
  };
  // DscText ends each list with the end-of-file character, so a descriptor that breaks off is
  // reported as EOF by the line reader. The other cases fail on a count or length that is read
  // before the lines run out.
  const Case cases[] = {
      {"561 fields", {"6,2", "1", "A", "0", "561,0"}, "Zu viele Felder"},
      {"31 names", {"6,2", "31"}, "Anzahl Namen 31"},
      {"fields run out", {"6,2", "1", "A", "0", "2,0", "10,8"}, "EOF in read_genline ()"},
      {"symbols run out",
       {"6,2", "1", "A", "0", "1,0", "10,8", "0,0,0,0,0,0,0,0,0", "0", "SYMBOLE"},
       "EOF in read_genline ()"},
      {"key length 300",
       {"6,2", "1", "A", "1", "1,300", "1,0", "10,8", "0,0,0,0,0,0,0,0,0", "0", "SYMBOLE", "N"},
       "Schlüssellänge 300"},
      {"field length 300", {"6,2", "1", "A", "0", "1,0", "300,8"}, "Feldlänge 300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Descriptor d;
    const auto report = dvdb51_test::ReportOf(
        [&] { dvdb51::read_dsc(&d, DscText(c.lines), "QVT1AA00", "AA01.DSC"); });
    EXPECT_NE(dvdb51_test::Utf8(report.text).find(c.message_part), std::string::npos)
        << dvdb51_test::Utf8(report.text);
  }
}

TEST_F(DescriptorReaderTest, BloadLoadsWholeFilesAndRefusesMissingOnes) {
  const testsupport::TempDir dir;
  const std::string path = dir.File("bload_test.bin");
  {
    // The block closes the stream, so the bytes are in the file before BLOAD opens it.
    std::ofstream out(path, std::ios::binary);
    // The literal is written as a C string, which ends at its zero byte: the file holds the three
    // bytes "abc".
    out << "abc\0def";
  }
  std::string bytes;
  ASSERT_TRUE(dvdb51::BLOAD(path, 0, &bytes));
  EXPECT_EQ(bytes, "abc");
  // A count of 2 loads only the first two bytes, whereas 0 above stands for the whole file.
  ASSERT_TRUE(dvdb51::BLOAD(path, 2, &bytes));
  EXPECT_EQ(bytes, "ab");
  // A missing file is answered with false and not with an exception, so callers have to test the
  // result.
  EXPECT_FALSE(dvdb51::BLOAD(path + ".fehlt", 0, &bytes));
}

}  // namespace
