// The data output's file kinds byte for byte over one small record, a field list, quotes
// and umlauts inside values, Rivo's position records, and dBase tables read back with the
// xbase library (with records, without, after an aborted run).
#include <gtest/gtest.h>

#include <xbase64/xbase64.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "Qvt/reports/daout/data_out_writer.h"
#include "Qvt/reports/daout/tests/fake_source.h"
#include "testsupport/child_process.h"
#include "testsupport/file_kill.h"

namespace daouttest {
namespace {

const std::string kDifHeader3 = "TABLE\r\n0,1\r\n\"DIF EXPORT\"\r\nVECTORS\r\n0,3\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n";
const std::string kDifTitles3 =
    "-1,0\r\nBOT\r\n1,0\r\n\"Feld_1\"\r\n1,0\r\n\"Feld_2\"\r\n1,0\r\n\"Feld_3\"\r\n";

struct KindCase {
  int kind;
  std::string expected;  // the whole file after one record of ExampleFields
};

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class KindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindTest, OneRecordGivesTheKindsBytes) {
  testsupport::TempDir dir;
  FakeSource source;
  source.fields = ExampleFields();
  const std::string name = dir.File("out.dat");
  DataOutWriter writer(source, GetParam().kind, -1, nullptr, "14.12.2026");
  writer.OpenOutput(name);
  writer.WriteOutputRecord();
  writer.CloseOutput();
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(testsupport::ReadWholeFile(name), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTest,
    ::testing::Values(
        KindCase{kDataOutText, "GA\r\n3\r\nAB\r\n  12.50\r\n01.02.2003\r\n"},
        KindCase{kDataOutSequential, "AB\r\n  12.50\r\n01.02.2003\r\n"},
        KindCase{kDataOutRivo, "AB\r\n  12.50\r\n01.02.2003\r\n*eor*\r\n"},
        KindCase{kDataOutDelimited, "\"AB\",  12.50,\"01.02.2003\"\r\n"},
        KindCase{kDataOutWordPerfect, "AB\x12\n  12.50\x12\n01.02.2003\x12\n\x05\n"},
        KindCase{kDataOutSdf, "AB          12.5001.02.2003\r\n"},
        KindCase{kDataOutDif, kDifHeader3 + kDifTitles3 +
                                  "-1,0\r\nBOT\r\n1,0\r\n\"AB\"\r\n0,  12,50\r\nV\r\n1,0\r\n\"01.02.2003\"\r\n"
                                  "-1,0\r\nEOD\r\n"},
        KindCase{kDataOutWord, "Feld_1;Feld_2;Feld_3\r\nAB;  12,50;01.02.2003\r\n"},
        KindCase{999, "AB  12.5001.02.2003"}),
    [](const ::testing::TestParamInfo<KindCase>& kind_case) { return std::to_string(kind_case.param.kind); });

std::string WriteOne(int kind, std::vector<DataOutField> fields, int count = -1,
                     const std::vector<OutputFieldEntry>* list = nullptr) {
  testsupport::TempDir dir;
  FakeSource source;
  source.fields = std::move(fields);
  const std::string name = dir.File("one.dat");
  DataOutWriter writer(source, kind, count, list, "14.12.2026");
  writer.OpenOutput(name);
  writer.WriteOutputRecord();
  writer.CloseOutput();
  return testsupport::ReadWholeFile(name);
}

// A long run of every kind is its header, the bytes each record has when written alone,
// in turn, and its trailer: nothing is lost, doubled or reordered where the records cross
// the writer's blocks and its steps of writing the file out.
TEST(DataOutLongRun, IsTheRecordsOfOneRecordRunsInTurn) {
  const std::vector<std::vector<DataOutField>> distinct = {
      ExampleFields(),
      {{"name", "M\xFCller \"Sohn\"      ", kTypeFixedText, 20, false, false},
       {"betrag", "1234567.89", 2, 10, false, false},
       {"datum", "29.02.2024", kTypeDate, 10, false, false}},
      {{"name", "", kTypeFixedText, 3, false, false},
       {"betrag", "-1", 0, 2, false, false},
       {"datum", "kein Datum", kTypeDate, 10, false, false}},
      {{"name", std::string(300, 'x') + "\x84\xE1", kTypeFixedText, 302, false, false},
       {"betrag", "0", 0, 1, false, false},
       {"datum", "", kTypeDate, 10, false, false}},
  };
  const int kinds[] = {kDataOutText,        kDataOutSequential, kDataOutRivo, kDataOutDelimited, kDataOutWordPerfect,
                       kDataOutSdf,         kDataOutDif,        kDataOutWord, kDataOutDBase,     999};
  constexpr int kRecords = 20000;
  testsupport::TempDir dir;
  const std::string name = dir.File("lang.dat");
  for (const int kind : kinds) {
    FakeSource source;
    source.positions = {{false, {"P1", "3"}}};
    // The run's fields take the largest width of each column, as a table's fields have one.
    source.fields = distinct[3];
    const auto write = [&](int records, const std::vector<DataOutField>* only) {
      DataOutWriter writer(source, kind, -1, nullptr, "14.12.2026");
      writer.OpenOutput(name);
      for (int n = 0; n < records; ++n) {
        const std::vector<DataOutField>& fields = only != nullptr ? *only : distinct[static_cast<std::size_t>(n) % 4];
        for (std::size_t f = 0; f < fields.size(); ++f) source.fields[f].text = fields[f].text;
        writer.WriteOutputRecord();
      }
      writer.CloseOutput();
      return testsupport::ReadWholeFile(name);
    };
    const std::string empty = write(0, nullptr);
    const std::size_t trailer = kind == kDataOutDif ? 11 : kind == kDataOutDBase ? 1 : 0;
    std::string expected = empty.substr(0, empty.size() - trailer);
    std::vector<std::string> records;
    for (const auto& fields : distinct) {
      const std::string one = write(1, &fields);
      records.push_back(one.substr(expected.size(), one.size() - empty.size()));
    }
    for (int n = 0; n < kRecords; ++n) expected += records[static_cast<std::size_t>(n) % 4];
    expected += empty.substr(empty.size() - trailer);
    if (kind == kDataOutDBase) expected.replace(4, 4, std::string("\x20\x4e\0\0", 4));  // 20000 records
    const std::string written = write(kRecords, nullptr);
    ASSERT_EQ(written.size(), expected.size()) << kind;
    EXPECT_TRUE(written == expected) << kind << ": differs first at byte "
                                     << std::mismatch(written.begin(), written.end(), expected.begin()).first -
                                            written.begin();
  }
}

TEST(DataOutValues, DifNumberWithDecimalCommaAndYesNoInDelimited) {
  const std::string dif = WriteOne(kDataOutDif, {{"t", "AB", kTypeFixedText, 2, false, false},
                                                 {"n", "1.5", 1, 3, false, false}});
  EXPECT_NE(dif.find("-1,0\r\nBOT\r\n1,0\r\n\"AB\"\r\n0,1,5\r\nV\r\n-1,0\r\nEOD\r\n"), std::string::npos) << dif;
  EXPECT_EQ(WriteOne(kDataOutDelimited, {{"ok", "1", kTypeYesNo, 1, false, false}}), "1\r\n");
}

TEST(DataOutValues, QuotesInsideQuotedValuesAreDoubled) {
  EXPECT_EQ(WriteOne(kDataOutDelimited, {{"t", "Sag \"Hallo\" ", kTypeFixedText, 12, false, false},
                                         {"n", "3", 0, 1, false, false}}),
            "\"Sag \"\"Hallo\"\"\",3\r\n");
}

// Values are scanned eight bytes at a time: what lies past the first word, in the last
// bytes or across a word's edge counts as in a short value.
TEST(DataOutValues, LongValuesAreTrimmedQuotedAndConvertedToTheirLastByte) {
  struct Case {
    int kind;
    std::string text;
    fieldtype type;
    int width;
    std::string expected;
  };
  const std::string blanks17(17, ' ');
  const Case cases[] = {
      {kDataOutSequential, "Kunde 12" + blanks17, kFieldText, 25, "Kunde 12"},
      {kDataOutSequential, blanks17 + "x" + blanks17, kFieldText, 35, blanks17 + "x"},
      {kDataOutSequential, blanks17, kFieldText, 17, ""},
      {kDataOutWord, "  1234567.50" + blanks17, kFieldNumeric, 29, "  1234567,50"},
      {kDataOutDBase, "Strasse 12345 M\xFC", kFieldText, 20, "Strasse 12345 M\x81    "},
      {kDataOutDBase, "12345678\xE4", kFieldText, 9, "12345678\x84"},
      {kDataOutDBase, "  1", kFieldYesNo, 1, "Y"},
      {kDataOutDBase, "-0x", kFieldYesNo, 1, "N"},
      {kDataOutDBase, "29.02.2024", kFieldDate, 8, "20240229"},
      {kDataOutDBase, "29.02.2023", kFieldDate, 8, "        "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValueOfKind(c.kind, c.text, c.type, c.width), c.expected) << c.kind << " " << c.text;
  // A quote in the last byte, in the second word and at a word's edge.
  for (const std::string& text : {std::string("Abcdefghijklmnop\""), std::string("Abcdefgh\"ij"),
                                  std::string("Abcdefg\"")}) {
    std::string doubled;
    for (const char c : text) doubled += c == '"' ? "\"\"" : std::string(1, c);
    EXPECT_EQ(WriteOne(kDataOutDelimited, {{"t", text, kTypeFixedText, static_cast<int>(text.size()), false, false}}),
              "\"" + doubled + "\"\r\n")
        << text;
  }
}

TEST(DataOutValues, WordPerfectFramesItsSpecialBytes) {
  EXPECT_EQ(WriteOne(kDataOutWordPerfect, {{"t", "M\x84nner  ", kTypeFixedText, 8, false, false}}),
            "M\xE1\x84\xE1nner\x12\n\x05\n");
}

TEST(DataOutValues, AFieldListWritesItsFieldsInItsOrderAndNoFieldAsEmpty) {
  const std::vector<OutputFieldEntry> list = {{}, {3, 0, 0, "", 0, 0}, {-1, 0, 0, "", 0, 0}, {77, 0, 0, "", 0, 0}};
  EXPECT_EQ(WriteOne(kDataOutDelimited, ExampleFields(), 3, &list), "\"01.02.2003\",\"AB\",\"\"\r\n");
}

TEST(DataOutRivo, AllFieldsSkipNotStoredOnesAndWritePositionsBeforeTheEnd) {
  testsupport::TempDir dir;
  FakeSource source;
  source.fields = ExampleFields();
  source.fields[1].notStored = true;
  source.positions = {{false, {"P1", "3"}}, {true, {"Ein Text"}}};
  const std::string name = dir.File("rivo.tmp");
  {
    DataOutWriter writer(source, kDataOutRivo, -1, nullptr, "");
    writer.OpenOutput(name);
    writer.WriteOutputRecord();
  }  // the writer closes its file as it goes
  EXPECT_EQ(testsupport::ReadWholeFile(name),
            "AB\r\n01.02.2003\r\n*faktu*\r\nP1\r\n3\r\n*text*\r\nEin Text\r\n*eor*\r\n");

  // With a field list: the listed fields, not-stored or not, and no positions.
  const std::vector<OutputFieldEntry> list = {{}, {2, 0, 0, "", 0, 0}};
  DataOutWriter writer(source, kDataOutRivo, 1, &list, "");
  writer.OpenOutput(name);
  writer.WriteOutputRecord();
  writer.CloseOutput();
  EXPECT_EQ(testsupport::ReadWholeFile(name), "  12.50\r\n*eor*\r\n");
}

// ---- dBase ----

std::vector<DataOutField> DBaseFields() {
  return {{"name", "M\xFC" "ller    ", kTypeFixedText, 8, false, false},
          {"betrag", "  12.50", 2, 7, false, false},
          {"datum", "01.02.2003", kTypeDate, 10, false, false},
          {"ok", "1", kTypeYesNo, 1, false, false},
          {"bezeichnung1", "x", kTypeFixedText, 4, false, false},
          {"bild", "", kTypeBinary, 16, false, false}};
}

// Limits the size of files this process writes for its lifetime; writes past it fail
// with EFBIG instead of the signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

struct DBaseRead {
  int records = -1;
  std::vector<std::string> names;
  std::string types;
  std::vector<int> lengths;
  std::vector<std::vector<std::string>> values;
};

DBaseRead ReadDBase(const std::string& path) {
  DBaseRead read;
  xbXBase library;
  xbDbf dbf(&library);
  if (dbf.OpenDatabase(path.c_str()) != XB_NO_ERROR) return read;
  read.records = static_cast<int>(dbf.NoOfRecords());
  for (xbShort i = 0; i < dbf.FieldCount(); ++i) {
    read.names.push_back(dbf.GetFieldName(i));
    read.types += dbf.GetFieldType(i);
    read.lengths.push_back(dbf.GetFieldLen(i));
  }
  for (xbLong r = 1; r <= read.records; ++r) {
    if (dbf.GetRecord(static_cast<xbULong>(r)) != XB_NO_ERROR) break;
    std::vector<std::string> row;
    for (xbShort i = 0; i < dbf.FieldCount(); ++i) row.push_back(dbf.GetField(i));
    read.values.push_back(row);
  }
  dbf.CloseDatabase();
  return read;
}

TEST(DataOutDBase, ThreeRecordsReadBackWithTheXbaseLibrary) {
  testsupport::TempDir dir;
  FakeSource source;
  source.fields = DBaseFields();
  const std::string name = dir.File("data.dbf");
  DataOutWriter writer(source, kDataOutDBase, -1, nullptr, "14.12.2026");
  writer.OpenOutput(name);
  for (int i = 0; i < 3; ++i) {
    if (i == 2) source.fields[3].text = "0";
    writer.WriteOutputRecord();
  }
  writer.CloseOutput();

  const std::string bytes = testsupport::ReadWholeFile(name);
  ASSERT_GE(bytes.size(), 32u);
  // Version 3, dated by the working date, 3 records, 32 + 5 * 32 + 1 header bytes (the
  // binary field has no descriptor), records of a blank and 28 bytes.
  EXPECT_EQ(bytes.substr(0, 12), std::string("\x03\x7e\x0c\x0e\x03\0\0\0\xc1\0\x1d\0", 12));
  EXPECT_EQ(bytes[32 + 5 * 32], '\x0D');
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(bytes.size(), 193u + 3u * 29u + 1u);
  // The text in code page 850 (ü is 0x81 there).
  EXPECT_EQ(bytes.substr(193, 9), " M\x81ller  ");

  const DBaseRead read = ReadDBase(name);
  EXPECT_EQ(read.records, 3);
  EXPECT_EQ(read.names, (std::vector<std::string>{"name", "betrag", "datum", "ok", "zeichnung1"}));
  EXPECT_EQ(read.types, "CNDLC");
  EXPECT_EQ(read.lengths, (std::vector<int>{8, 7, 8, 1, 4}));
  ASSERT_EQ(read.values.size(), 3u);
  EXPECT_EQ(read.values[0][1], "  12.50");
  EXPECT_EQ(read.values[0][2], "20030201");
  EXPECT_EQ(read.values[0][3], "Y");
  EXPECT_EQ(read.values[2][3], "N");
  EXPECT_EQ(read.values[1][4], "x");  // the library cuts trailing blanks
}

TEST(DataOutDBase, WithoutRecordsTheTableIsValidAndEmpty) {
  testsupport::TempDir dir;
  FakeSource source;
  source.fields = DBaseFields();
  const std::string name = dir.File("leer.dbf");
  DataOutWriter writer(source, kDataOutDBase, -1, nullptr, "14.12.2026");
  writer.OpenOutput(name);
  writer.CloseOutput();
  const DBaseRead read = ReadDBase(name);
  EXPECT_EQ(read.records, 0);
  EXPECT_EQ(read.types, "CNDLC");
}

TEST(DataOutDBase, AnEmptyOrUnreadableDateIsEightBlanks) {
  EXPECT_EQ(DBaseValue("", kFieldDate, 10), "        ");
  EXPECT_EQ(DBaseValue("kein Datum", kFieldDate, 10), "        ");
  EXPECT_EQ(DBaseFieldName("abcdefghijklmn"), "cdefghijkl");
}

TEST(DataOutErrors, AFileThatCannotBeMadeRaisesAndAFullDiskNamesTheFile) {
  testsupport::TempDir dir;
  FakeSource source;
  source.fields = ExampleFields();
  DataOutWriter writer(source, kDataOutSequential, -1, nullptr, "");
  EXPECT_THROW(writer.OpenOutput(dir.File("fehlt/out.txt")), QVTError);
  EXPECT_FALSE(writer.IsOpen());

  // A file size limit refuses the writes past it, as a full disk does; the file of the
  // run before stays as it was.
  const std::string name = dir.File("voll.txt");
  WriteFileBytes(name, "vorher\r\n");
  writer.OpenOutput(name);
  {
    FileSizeLimit limit(4096);
    try {
      // More records than two of the writer's writes hold: a write fails during the run.
      for (int i = 0; i < 2 * DataOutWriter::kWriteSize; ++i) writer.WriteOutputRecord();
      writer.CloseOutput();
      ADD_FAILURE() << "a refused write went unnoticed";
    } catch (const DataOutError& error) {
      EXPECT_NE(std::string(error.ErrorText().GetData()).find(name), std::string::npos) << error.ErrorText().GetData();
    }
    // Closing still closes, though the bytes it holds cannot be written either.
    EXPECT_THROW(writer.CloseOutput(), DataOutError);
  }
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(testsupport::ReadWholeFile(name), "vorher\r\n");
}

// A run killed at any write of its output leaves the file of the run before or the whole
// new one, never a part.
TEST(DataOutErrors, AKillAtAnyWriteLeavesTheOldFileOrTheNewOne) {
  testsupport::TempDir dir;
  const std::string name = dir.File("ausgabe.txt");
  const std::string before = "vorher\r\n";
  const std::string after = "AB\r\n  12.50\r\n01.02.2003\r\nAB\r\n  12.50\r\n01.02.2003\r\n";
  const int steps = testsupport::ForEveryKill(
      [&] { WriteFileBytes(name, before); },
      [&] {
        FakeSource source;
        source.fields = ExampleFields();
        DataOutWriter writer(source, kDataOutSequential, -1, nullptr, "");
        try {
          writer.OpenOutput(name);
          writer.WriteOutputRecord();
          writer.WriteOutputRecord();
          writer.CloseOutput();
        } catch (const QVTError&) {
          // The killed run's end; the disk is checked below.
        }
      },
      [&](int kill_at) {
        const std::string now = testsupport::ReadWholeFile(name);
        EXPECT_TRUE(now == before || now == after) << "killed at " << kill_at << ": " << now;
      },
      [&] { EXPECT_EQ(testsupport::ReadWholeFile(name), after); });
  EXPECT_GT(steps, 2);
}

}  // namespace
}  // namespace daouttest
