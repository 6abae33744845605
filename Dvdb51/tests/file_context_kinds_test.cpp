// File contexts over the other storage kinds and access types: fixed-length records with
// a record-number area and inverted texts from a binary descriptor, upper-case keys,
// parameter files of lines (".DAT"), and direct files that need a position to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Dvdb51/context/file_context.h"
#include "Dvdb51/engine/engine.h"
#include "Dvdb51/tests/context_test_support.h"

namespace {

using dvdb51::FileContext;
using namespace dvdb51_test;

// Checks record files of fixed-length records, parameter files kept as text lines and direct files
// by opening each through a FileContext and comparing the fields, the raw bytes on disk and the
// composed error texts. Each test first writes a binary descriptor into the form folder, since
// qvtopen takes the field widths and key count from it, and then opens a table in the data folder.
// Failures are observed through ReportOf, which relies on the throwing call-backs that SetUp
// installs.
class FileContextKindsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(); }
  // Googletest builds a new fixture for each test, so descriptors and data files do not carry over
  // from one test to the next.
  TableFolders folders_;
};

TEST_F(FileContextKindsTest, FixedRecordsWithRecordNumberAreaAndInvertedTexts) {
  DbdBuilder b;
  // In a field's first value the low byte is the text width: 8 * 256 + 8 gives eight characters
  // and 8 * 256 + 12 gives twelve.
  b.Header(0x26, 2, "Artikel", "", 1, 1, 2)
      .Record(5)
      .Values({1, 8, 1})
      .Record(6)
      .Values({8 * 256 + 8, 0, 0, 0, 0, 0, 8 * 256 + 12, 0, 0, 0, 0, 0})
      .Record(16)
      .Text("NR")
      .Text("TEXT")
      .FileType(0, 0, 1);
  folders_.Descriptor("AR00.DBD", b.Finish());
  FileContext context;
  context.qvtopen("QVT1AR00", "AR00", folders_.data(), folders_.form());
  ASSERT_TRUE(context.has_record_number_area());
  // One leading byte, each text with one byte more than its width (8 + 1 and 12 + 1), and four
  // bytes of record number: 27 in all.
  EXPECT_EQ(context.record_size(), 1 + 9 + 13 + 4);
  Fill(context, {"ab12", "Schraube"});
  context.qvtwrite(0);
  // Kept because the patch and the read by position below both need it after the context has been
  // closed.
  const std::int64_t position = context.position();
  ASSERT_GT(position, 0);
  // Upper-case key: found by any spelling.
  context.clearbuf();
  // The buffer was cleared first, so the text compared next must come from the file and not from
  // the earlier Fill.
  ASSERT_EQ(context.qvtreadkey(1, "AB12"), 0);
  EXPECT_EQ(Value(context, 2), "Schraube");
  ASSERT_EQ(context.qvtreadkey(1, "ab12"), 0);
  context.qvtclose();

  // The texts are stored inverted: no plain text in the file.
  const std::string rel = folders_.data() + "QVT1AR00.REL";
  const std::vector<unsigned char> bytes = FileBytes(rel);
  const std::string raw(bytes.begin(), bytes.end());
  EXPECT_EQ(raw.find("Schraube"), std::string::npos);
  std::string inverted = "Schraube";
  for (char& c : inverted) c = static_cast<char>(~static_cast<unsigned char>(c));
  // Finding the complemented bytes shows that the text did reach the file; the missing plain text
  // alone would also hold for an empty file. 'S', 0x53, is stored as 0xAC.
  EXPECT_NE(raw.find(inverted), std::string::npos);

  // The record-number area is stored with the fixed record (after its first byte).
  PatchBytes(rel, position + 6 + 1, Le32(4711));
  context.qvtopen("QVT1AR00", "AR00", folders_.data(), folders_.form());
  // Six bytes precede the record in its slot and one more precedes the number, so the patch put 67
  // 12 00 00 at position + 7, which reads back as 4711.
  EXPECT_EQ(context.qvtreadrec(position), 4711);
  EXPECT_EQ(context.record_number(), 4711);
  EXPECT_EQ(Value(context, 2), "Schraube");
  context.qvtclose();
}

TEST_F(FileContextKindsTest, ParameterFileOfLines) {
  folders_.Descriptor("PA00.DBD",
                      DbdBuilder()
                          .Header(1, 1, "Parameter", "", 1, 0, 2)
                          .Record(6)
                          .Values({8 * 256 + 5, 0, 0, 0, 0, 0, 8 * 256 + 10, 0, 0, 0, 0, 0})
                          .Record(16)
                          .Text("A")
                          .Text("B")
                          .Finish());
  // The first line is longer than its five-character field, to show that the open cuts it to
  // "eins-".
  WriteFile(folders_.data() + "QVT1PA00.DAT", "eins-zu-lang\r\nzwei\r\n");
  FileContext context;
  context.qvtopen("QVT1PA00", "PA00", folders_.data(), folders_.form());
  EXPECT_EQ(context.position(), 1);
  EXPECT_EQ(Value(context, 1), "eins-");
  EXPECT_EQ(Value(context, 2), "zwei");
  context.field_from_text(2, "drei");
  context.qvtwrite(0);
  // The write puts out every field, not just the changed one, so the cut first line replaces the
  // longer original on disk.
  EXPECT_EQ(testsupport::ReadWholeFile(folders_.data() + "QVT1PA00.DAT"), "eins-\r\ndrei\r\n");
  context.qvtclose();
}

// A parameter file whose descriptor names another storage kind has no record file to read
// records of: it is read and written as lines all the same.
TEST_F(FileContextKindsTest, ParameterFileIgnoresOtherStorageKinds) {
  folders_.Descriptor("PV00.DBD", DbdBuilder()
                                      .Header(2, 3, "Parameter", "", 1, 0, 1)
                                      .Record(6)
                                      .Values({8 * 256 + 5, 0, 0, 0, 0, 0})
                                      .Finish());
  FileContext context;
  context.qvtopen("QVT1PV00", "PV00", folders_.data(), folders_.form());
  context.field_from_text(1, "wert");
  context.qvtwrite(0);
  // No .DAT file was put there beforehand; the single field becomes a single line ended by CR LF.
  EXPECT_EQ(testsupport::ReadWholeFile(folders_.data() + "QVT1PV00.DAT"), "wert\r\n");
  context.qvtclose();
}

TEST_F(FileContextKindsTest, DirectFileWritesOnlyAtAPosition) {
  folders_.Descriptor("DI00.DBD", DbdBuilder()
                                      .Header(3, 2, "Direkt", "", 1, 0, 1)
                                      .Record(6)
                                      .Values({8 * 256 + 5, 0, 0, 0, 0, 0})
                                      .Finish());
  FileContext context;
  context.qvtopen("QVT1DI00", "DI00", folders_.data(), folders_.form());
  const Report report = ReportOf([&] { context.qvtwrite(0); });
  EXPECT_EQ(Utf8(report.text), "QVTWRITE: Zeiger auf Recno == NULL");
  // The report leaves qvtwrite by an exception, and the context lock must not stay held after it.
  EXPECT_EQ(context.context_lock_depth(), 0);
  // The descriptor declares no keys, so even key 1 is out of range. The context is still open
  // after the refused write.
  const Report key = ReportOf([&] { context.GETKEYFIELD(1); });
  EXPECT_EQ(Utf8(key.text), "GETKEYFIELD: Datei QVT1DI00 falscher Schlüssel 1");
  context.qvtclose();
  const Report closed = ReportOf([&] { context.clearbuf(); });
  EXPECT_EQ(Utf8(closed.text), "Datei nicht geöffnet : clearbuf ()\n");
}

TEST_F(FileContextKindsTest, ChangedRecordLengthIsRefused) {
  folders_.Descriptor("RL00.DBD", DbdBuilder()
                                      .Header(6, 2, "Laenge", "", 1, 1, 1)
                                      .Record(5)
                                      .Values({1, 5, 0})
                                      .Record(6)
                                      .Values({8 * 256 + 5, 0, 0, 0, 0, 0})
                                      .Finish());
  {
    // Opening and closing is enough to create the file with the old length; no record is written.
    // The scope ends before the descriptor is replaced under the same name.
    FileContext context;
    context.qvtopen("QVT1RL00", "RL00", folders_.data(), folders_.form());
    context.qvtclose();
  }
  folders_.Descriptor("RL00.DBD", DbdBuilder()
                                      .Header(6, 2, "Laenge", "", 1, 1, 1)
                                      .Record(5)
                                      .Values({1, 5, 0})
                                      .Record(6)
                                      .Values({8 * 256 + 9, 0, 0, 0, 0, 0})
                                      .Finish());
  FileContext context;
  const Report report =
      ReportOf([&] { context.qvtopen("QVT1RL00", "RL00", folders_.data(), folders_.form()); });
  // One leading byte plus width and one extra byte: 1 + 5 + 1 = 7 for the existing file, 1 + 9 + 1
  // = 11 for the new descriptor.
  EXPECT_EQ(Utf8(report.text), "QVT1RL00 : Satzlänge geaendert 11 neu : 7 alt");
  EXPECT_FALSE(context.is_open());
}

}  // namespace
