// ".DBD" descriptors built block by block: every tag the reader takes, the head's file
// count of 0, blocks of odd length and of unknown tags, record types; damaged descriptors
// refused with the file name, the fault and its position; loading from a file.
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Qvtappl/mask/dbd_apply.h"
#include "Qvtappl/docs/dbd_reader.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key_table.h"
#include "Qvtappl/tests/dbd_bytes.h"
#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"
#include "testsupport/child_process.h"

namespace {

using dbdtest::DbdBuilder;
using dbdtest::DbdInts;
using dbdtest::DbdTexts;

// The head's payload: flags, title, file count, key count, field count of record type 0,
// record length, group count.
std::string DbdHead(std::int32_t flags, const char* title, std::int32_t files, std::int32_t keys,
                    std::int32_t fields, std::int32_t recordLength, std::int32_t groups) {
  // Flags and a zero word take the first 8 bytes, so the title starts at offset 8.
  std::string payload = DbdInts({flags, 0});
  payload += title;
  // The title has the 40 bytes from offset 8 to 48, filled up with zeros. A title of 40 characters
  // or more would lose its terminating zero here, and the excess would be cut.
  payload.resize(48, '\0');
  // Five counts bring the payload to 48 + 20 = 68 bytes. With its 16-byte header the head block is
  // 84 bytes long, so after the 16-byte file header the next block starts at 100, the position
  // many of the expected errors name.
  return payload + DbdInts({files, keys, fields, recordLength, groups});
}

// Two fields in record type 0, one in record type 1, with every per-field tag.
std::string FullDescriptor() {
  // Block order matters: the head's counts say how many entries the later blocks must hold, and
  // the per-field blocks fill the current record type, which is 0 until tag 17 selects another.
  // Tag 17 with {1, 1} selects record type 1 with one field, so the second pair of tags 6 and 16
  // lands there. Tag 6 has eight words a field; text blocks have one text a field, with an empty
  // text holding the place of a field that has none. Tag 20 takes its count from the block header
  // instead.
  return DbdBuilder()
      .Block(1, DbdHead(0x10 | 0x20 | 0x3, "Kunden", 0, 1, 2, 44, 1))
      .Block(2, DbdTexts({"KU"}))
      .Block(6, DbdInts({6, 0, 0x10, 2, 10, 3, 4, 0}) + DbdInts({30, 8, 0, 3, 20, 0, 0, 0}))
      .Block(7, DbdTexts({"Nummer", "Name"}))
      .Block(8, DbdTexts({"", "kuname@x"}))
      .Block(9, DbdTexts({"1\\999999", ""}))
      .Block(16, DbdTexts({"kunr", "kuname"}))
      .Block(19, DbdTexts({"NUMMER", ""}))
      .Block(5, DbdInts({2, 0, 0}))
      .Block(10, DbdInts({1, 7}))
      .Block(11, DbdInts({1, 2, 3, 4, 5, 0, 6, 7, 0, 0, 0, 0, 8, 9}))
      .Block(99, "odd")  // unknown tag, odd length
      .Block(20, DbdTexts({"kuext", "kuzus"}), 2)
      .Block(17, DbdInts({1, 1}))
      .Block(6, DbdInts({12, 8, 0, 1, 1, 0, 0, 0}))
      .Block(16, DbdTexts({"kupos"}))
      .Finish();
}

TEST(DbdReader, EveryTagFillsItsPartOfTheDefinition) {
  const DbdDescriptor d = ParseDbd(FullDescriptor(), "KUNDEN.DBD");
  EXPECT_TRUE(d.headRead);
  EXPECT_EQ(d.title, "Kunden");
  EXPECT_EQ(d.fileCount, 1);  // the head gives 0
  EXPECT_EQ(d.keyCount, 1);
  EXPECT_EQ(d.recordLength, 44);
  EXPECT_EQ(d.groupCount, 1);
  EXPECT_TRUE(d.descriptorFlag);
  // The low bits 0x3 of the head's flags word; 0x10 and 0x20 in the same word set the two booleans
  // checked around it.
  EXPECT_EQ(d.fileType, 3);
  EXPECT_TRUE(d.headFlag);
  // No block of the descriptor holds 80 or 24, so the reader supplies the screen size itself.
  EXPECT_EQ(d.screenColumns, 80);
  EXPECT_EQ(d.screenRows, 24);
  EXPECT_EQ(d.fileNames, std::vector<CString>{"KU"});
  EXPECT_EQ(d.SecondFileName(), "");

  // An assertion, not an expectation: the references below index into this vector and would reach
  // past its end if fields were missing.
  ASSERT_EQ(d.recordTypes[0].size(), 2u);
  const DbdField& nr = d.recordTypes[0][0];
  EXPECT_EQ(nr.length, 6);
  EXPECT_EQ(nr.type, 0);
  EXPECT_EQ(nr.flags, 0x10u);
  EXPECT_EQ(nr.row, 2);
  EXPECT_EQ(nr.column, 10);
  EXPECT_EQ(nr.reference, 3);
  EXPECT_EQ(nr.referencedField, 4);
  EXPECT_EQ(nr.label, "Nummer");
  EXPECT_EQ(nr.plausibility, "1\\999999");
  EXPECT_EQ(nr.symbol, "kunr");
  EXPECT_EQ(nr.definitionType, "NUMMER");
  const DbdField& name = d.recordTypes[0][1];
  EXPECT_EQ(name.length, 30);
  // The first text of tag 8 is empty, so the formula reaching the second field shows that empty
  // texts are counted and not skipped.
  EXPECT_EQ(name.formula, "kuname@x");
  EXPECT_EQ(name.symbol, "kuname");
  EXPECT_TRUE(d.symbolsFlag);

  EXPECT_TRUE(d.keysRead);
  EXPECT_EQ(d.keyRecordType, 0);
  // Key fields are numbered from 1: the 2 means recordTypes[0][1], the name field.
  EXPECT_EQ(d.keyFields, std::vector<std::int32_t>{2});
  // One entry more than the group count: the single group starts at field 1, and the closing 3 is
  // one past the last of the two fields.
  EXPECT_EQ(d.groupStarts, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(d.groupValues, std::vector<std::int32_t>{7});
  EXPECT_TRUE(d.extrasRead);
  // Tag 11 has 14 words, of which nine are taken: words 0 to 4, 6, 7, 12 and 13. Their values 1 to
  // 9 all differ, so a value read from the wrong word shows up.
  EXPECT_EQ(std::vector<std::int32_t>({d.changeLevel, d.deleteLevel, d.enterLevel, d.keyNumber,
                                       d.mainKeys, d.mainMaskA, d.mainMaskB, d.descriptorA,
                                       d.descriptorB}),
            (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The line break stands before each declaration, so the text starts with one and ends with the
  // semicolon.
  EXPECT_EQ(d.declarations, "\r\nEXTERN DBFIELD kuext;\r\nEXTERN DBFIELD kuzus;");

  // Holds the number of the highest record type used, not how many there are: types 0 and 1 give
  // 1.
  EXPECT_EQ(d.recordTypeCount, 1);
  ASSERT_EQ(d.recordTypes[1].size(), 1u);
  EXPECT_EQ(d.recordTypes[1][0].length, 12);
  EXPECT_EQ(d.recordTypes[1][0].symbol, "kupos");
  EXPECT_TRUE(d.recordTypes[2].empty());
}

TEST(DbdReader, SmallDescriptorsAndTheSecondFileName) {
  const DbdDescriptor empty = ParseDbd(DbdBuilder().Finish(), "E.DBD");
  EXPECT_FALSE(empty.headRead);
  // The rule that a file count of 0 becomes 1 belongs to reading the head; without a head block
  // the count stays 0.
  EXPECT_EQ(empty.fileCount, 0);
  EXPECT_EQ(empty.SecondFileName(), "");

  // The head gives record type 0 no fields; tag 17 with {0, 1} then resizes it to one, so tag 17
  // may also name the type that is already current.
  const DbdDescriptor twoFiles = ParseDbd(DbdBuilder()
                                              .Block(1, DbdHead(0, "", 2, 0, 0, 0, 0))
                                              .Block(2, DbdTexts({"AA", "BB"}))
                                              .Block(17, DbdInts({0, 1}))
                                              .Finish(),
                                          "T.DBD");
  EXPECT_EQ(twoFiles.SecondFileName(), "BB");
  EXPECT_EQ(twoFiles.recordTypeCount, 0);  // record type 0 only
  EXPECT_EQ(twoFiles.recordTypes[0].size(), 1u);

  // Blocks after the end block are not read.
  std::string trailing = DbdBuilder().Finish() + DbdInts({1, 0, 4, 0});
  // The trailing block claims a length of 4, less than its own header, and would be refused if it
  // were read. That nothing is thrown shows the reader stops at the end block.
  EXPECT_FALSE(ParseDbd(trailing, "T.DBD").headRead);
}

// Gives the text of the QVTError that parsing throws. Input that parses yields "(accepted)", which
// equals none of the expected texts, so a damaged descriptor let through fails the comparison.
// Exceptions of another type pass through and fail the test.
std::string ErrorOf(const std::string& bytes) {
  try {
    ParseDbd(bytes, "D.DBD");
  } catch (const QVTError& error) {
    return error.ErrorText().GetData();
  }
  return "(accepted)";
}

TEST(DbdReader, DamagedDescriptorsAreRefusedWithWhatAndWhere) {
  const std::string head = DbdHead(0, "T", 1, 1, 1, 10, 1);
  std::string zeroLength = DbdBuilder().Block(1, head).Finish();
  // The block after the file header starts at 16 and its length is the third header word, 8 bytes
  // in. Replacing 4 bytes by 4 leaves the other positions unchanged.
  zeroLength.replace(16 + 8, 4, DbdInts({0}));
  std::string shortBlock = DbdBuilder().Block(1, head).Finish();
  // One less than the 16 bytes of the header itself, the largest length that is still too short.
  shortBlock.replace(16 + 8, 4, DbdInts({15}));
  std::string longBlock = DbdBuilder().Block(1, head).Finish();
  // The whole descriptor has 16 + 84 + 16 = 116 bytes, so a block of 1000 from position 16 runs
  // past the end.
  longBlock.replace(16 + 8, 4, DbdInts({1000}));
  std::string noEnd = DbdBuilder().Block(1, head).Finish();
  // Cuts off the 16-byte end block. The data then stops cleanly at 100, which is where the reader
  // looks for the next block.
  noEnd.resize(noEnd.size() - 16);

  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // Position 16 is the first block after the file header, 100 the one after a complete head. In
  // the case with the replaced key fields the key block takes 28 bytes from 100 and tag 17 takes
  // 24 from 128, so 152 is the end block: keys are checked again there, since a later tag 17 can
  // shrink the record type they refer to. Data that fails the check of the file header gets the
  // short message without name and position.
  const Case cases[] = {
      {"not a descriptor", DbdInts({1, 0, 16, 0}) + DbdInts({9999, 0, 16, 0}), "Ungueltiges DBD-File"},
      {"shorter than a header", std::string(8, '\0'), "Ungueltiges DBD-File"},
      {"block length 0", zeroLength, "Ungueltiges DBD-File D.DBD: Blocklaenge 0 (Position 16)"},
      {"block shorter than its header", shortBlock, "Ungueltiges DBD-File D.DBD: Blocklaenge 15 (Position 16)"},
      {"block beyond the data", longBlock,
       "Ungueltiges DBD-File D.DBD: Blocklaenge 1000 reicht ueber das Dateiende (Position 16)"},
      {"no end block", noEnd, "Ungueltiges DBD-File D.DBD: Block ohne Ende (kein Endblock) (Position 100)"},
      {"short head", DbdBuilder().Block(1, head.substr(0, 60)).Finish(),
       "Ungueltiges DBD-File D.DBD: Kopf: Block zu kurz (Position 16)"},
      {"key count beyond the data", DbdBuilder().Block(1, DbdHead(0, "T", 1, 1000000, 0, 0, 0)).Finish(),
       "Ungueltiges DBD-File D.DBD: Schluesselanzahl 1000000 passt nicht zur Datei (Position 16)"},
      {"negative field count", DbdBuilder().Block(1, DbdHead(0, "T", 1, 0, -1, 0, 0)).Finish(),
       "Ungueltiges DBD-File D.DBD: Felderanzahl -1 passt nicht zur Datei (Position 16)"},
      {"field count beyond the data", DbdBuilder().Block(17, DbdInts({0, 0x7FFFFFFF})).Finish(),
       "Ungueltiges DBD-File D.DBD: Felderanzahl 2147483647 passt nicht zur Datei (Position 16)"},
      {"field entries missing", DbdBuilder().Block(1, head).Block(6, DbdInts({1, 2, 3})).Finish(),
       "Ungueltiges DBD-File D.DBD: Felder: Block zu kurz (Position 100)"},
      {"texts missing", DbdBuilder().Block(1, head).Block(2, "AA").Finish(),
       "Ungueltiges DBD-File D.DBD: Dateinamen: Text 1 von 1 fehlt (Position 100)"},
      {"key field outside the record type", DbdBuilder().Block(1, head).Block(5, DbdInts({2, 0, 0})).Finish(),
       "Ungueltiges DBD-File D.DBD: Schluessel 1: Feld 2 nicht in Satzart 0 (Position 100)"},
      {"key fields replaced by a smaller record type",
       DbdBuilder().Block(1, head).Block(5, DbdInts({1, 0, 0})).Block(17, DbdInts({0, 0})).Finish(),
       "Ungueltiges DBD-File D.DBD: Schluessel 1: Feld 1 nicht in Satzart 0 (Position 152)"},
      {"more groups than a mask holds", DbdBuilder().Block(1, DbdHead(0, "T", 1, 0, 1, 10, 11)).Finish(),
       "Ungueltiges DBD-File D.DBD: Gruppenanzahl 11 ueber 10 (Position 16)"},
      {"field longer than the record", DbdBuilder().Block(1, head).Block(6, DbdInts({11, 0, 0, 0, 0, 0, 0, 0})).Finish(),
       "Ungueltiges DBD-File D.DBD: Feld 1: Laenge 11 groesser als die Satzlaenge 10 (Position 100)"},
      {"absurd field length", DbdBuilder().Block(1, head).Block(6, DbdInts({2000000000, 0, 0, 0, 0, 0, 0, 0})).Finish(),
       "Ungueltiges DBD-File D.DBD: Feld 1: Laenge 2000000000 groesser als die Satzlaenge 10 (Position 100)"},
      {"group entries missing", DbdBuilder().Block(1, head).Block(10, DbdInts({1})).Finish(),
       "Ungueltiges DBD-File D.DBD: Gruppen: Block zu kurz (Position 100)"},
      {"record type 3", DbdBuilder().Block(17, DbdInts({3, 0})).Finish(),
       "Ungueltiges DBD-File D.DBD: Invalid Record Type 3 (Position 16)"},
      {"declaration count beyond the texts", DbdBuilder().Block(20, DbdTexts({"a"}), 2).Finish(),
       "Ungueltiges DBD-File D.DBD: Deklarationen: Text 2 von 2 fehlt (Position 16)"},
      {"short extras", DbdBuilder().Block(11, DbdInts({1, 2})).Finish(),
       "Ungueltiges DBD-File D.DBD: Zusatzwerte: Block zu kurz (Position 16)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the full text, so the file name, the wording and the position are all fixed by the
    // table.
    EXPECT_EQ(ErrorOf(c.bytes), c.error);
  }
}

TEST(DbdReader, LoadsFromAFileOrSaysItCannot) {
  testsupport::TempDir dir;
  const std::string bytes = FullDescriptor();
  // The temporary stream closes at the end of this statement, so the bytes are on file before
  // LoadDbd opens it. Binary mode matters because the words contain byte 10, which a text stream
  // may expand on Windows.
  std::ofstream(dir.File("KUNDEN.DBD"), std::ios::binary) << bytes;
  FileHandle file;
  // Starts at a value no file length can have, so a length that was not set is noticed.
  std::int32_t length = -1;
  const DbdDescriptor d = LoadDbd(file, dir.File("KUNDEN.DBD").c_str(), &length);
  EXPECT_EQ(length, static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(d.title, "Kunden");

  FileHandle missing;
  try {
    LoadDbd(missing, dir.File("NONE.DBD").c_str(), nullptr);
    // Reached only if loading a file that does not exist throws nothing.
    ADD_FAILURE();
  } catch (const QVTError& error) {
    EXPECT_EQ(std::string(error.ErrorText().GetData()),
              "Kann Descriptorfile " + dir.File("NONE.DBD") + " nicht laden");
  }
}

TEST(DbdReader, FieldsAndKeysTakenOverIntoAFieldArray) {
  const DbdDescriptor d = ParseDbd(FullDescriptor(), "KUNDEN.DBD");
  // The array has one element more than the record type has fields. With the placeholder at 0,
  // descriptor field n sits at fields[n], which matches the numbering from 1 that the keys use;
  // recordTypes[0][0] becomes fields[1].
  const std::unique_ptr<DField[]> fields = NewDbdFieldArray(d.recordTypes[0]);
  EXPECT_EQ(fields[0].GetLa(), 0);  // the placeholder
  const DField& nr = fields[1];
  EXPECT_EQ(nr.GetLa(), 6);
  EXPECT_EQ(nr.GetTy(), 0);
  EXPECT_EQ(nr.GetFlags(), 0x10u);
  // The descriptor's row becomes Vp and its column Hp.
  EXPECT_EQ(nr.GetVp(), 2);
  EXPECT_EQ(nr.GetHp(), 10);
  EXPECT_EQ(nr.GetBezeichnung(), "Nummer");
  EXPECT_EQ(nr.Texts().GetPl(), "1\\999999");
  EXPECT_STREQ(nr.Symbol().GetData(), "kunr");
  EXPECT_STREQ(nr.DefaultType().GetData(), "NUMMER");
  EXPECT_EQ(fields[2].Texts().GetCalc(), "kuname@x");
  EXPECT_EQ(fields[2].GetLa(), 30);

  MaskKeyTable keys;
  ApplyDbdKeys(d, fields.get(), keys);
  ASSERT_EQ(keys.KeyCount(), 1);
  // The descriptor's key names field 2, which is fields[2] without any shift because of the
  // placeholder.
  EXPECT_EQ(keys.IsKeyField(&fields[2]), 1);
  // Applying a descriptor without keys to the same table empties it: the keys are replaced, not
  // added to those of the descriptor before.
  ApplyDbdKeys(ParseDbd(DbdBuilder().Finish(), "E.DBD"), fields.get(), keys);
  EXPECT_EQ(keys.KeyCount(), 0);
}

}  // namespace
