// The rule converters over files built byte by byte: booking groups with their processing
// bits, reversal flags, job codes into triggers, keys and tables; output groups with the
// status item and the closing item; update pairs; damaged files that convert nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Morv/core/convert/rules_tables/rule_file_convert.h"
#include "Morv/core/convert/rules_tables/tests/list_file_bytes.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"

namespace {

using convertest::Ints;
using convertest::ListFile;
using convertest::Texts;
using morvconvert::ConvertBUBytes;
using morvconvert::ConvertPSBytes;

// One booking field: type, length, four unused, flags, job code.
std::string BUField(std::int32_t type, std::int32_t length, std::int32_t flags, std::int32_t job) {
  // Gives 32 bytes for each field; concatenating the results of several calls builds the table
  // that record 500 carries.
  return Ints({type, length, 0, 0, 0, 0, flags, job});
}

// A booking rule of three groups (kinds 0x10, 0x11, 3) over five fields.
std::string BookingFile() {
  // Record 502 holds the field count, 5, as its third number. Record 503 holds one pair for each
  // group, the number of its first field and its kind: groups start at fields 1, 3 and 5, so they
  // own fields 1 and 2, 3 and 4, and 5. The text records 501 and 506 to 508 carry one text per
  // field, while 509 and 510 carry one per group, so their middle text belongs to the second
  // group. Empty texts must stay in the lists, because position alone ties a text to its field or
  // group.
  return ListFile()
      .Record(502, Ints({0, 0, 5}))
      .Record(500, BUField(8, 6, 0x10, 2) + BUField(8, 4, 0, 0) + BUField(2, 12, 0x1, 3) +
                       BUField(2, 10, 0x20, 1) + BUField(8, 2, 0, 5))
      .Record(501, Texts({"", "", "kusumme = kusumme + betrag;", "x = 1;", ""}))
      .Record(503, Ints({1, 0x10, 3, 0x11, 5, 3}), 3)
      .Record(506, Texts({"$NR", "$NAME", "$BETRAG", "", ""}))
      .Record(507, Texts({"", "", "kusumme = kusumme - betrag;", "y = 1;", "z = 1;"}))
      .Record(508, Texts({"kunr", "kuname", "kusumme", "kuart", "arnr"}))
      .Record(509, Texts({"", "RETURN lesen();", ""}))
      .Record(510, Texts({"", "schreiben();", ""}))
      .Record(777, "unknown records are skipped")
      .End();
}

// Adds typed row access to the application fixture, whose app_ the documents are built on.
class RuleConvert : public appdoctest::AppDocTest {
 protected:
  // Yields null when the row holds another kind of item, so a wrong row order shows up as a failed
  // null check before the pointer is used.
  template <typename Item>
  Item* Row(QVTBUDoc& doc, int row) {
    return dynamic_cast<Item*>(doc.Item(row));
  }
};

TEST_F(RuleConvert, BookingGroupsGetProcessingBitsRowsTriggersKeysAndTables) {
  CMorvBUDoc doc(app_, QVTBUDoc::kBookingRule);
  // The converter returns an optional failure, so an empty result means success.
  ASSERT_FALSE(ConvertBUBytes(doc, BookingFile(), "ABCDEF.BU3").has_value());
  // Three groups and five fields make 8 rows. Each group row stands directly before its fields,
  // which puts the groups at rows 0, 3 and 6.
  ASSERT_EQ(doc.ItemCount(), 8);
  auto* first = Row<CBUGroup>(doc, 0);
  auto* second = Row<CBUGroup>(doc, 3);
  auto* third = Row<CBUGroup>(doc, 6);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  // The bits follow from the kinds in record 503: 0x10 gives 0x1 and 0x8, 0x11 gives 0x2 and 0x8,
  // and 3 gives none.
  EXPECT_EQ(first->GetGroupFlags(), 0x1 | 0x8);   // "Start", "Ende"
  EXPECT_EQ(second->GetGroupFlags(), 0x2 | 0x8);  // "Position", "Ende"
  EXPECT_EQ(third->GetGroupFlags(), 0);
  // Groups carry no symbol in the file, so the converter has to give them distinct ones itself.
  EXPECT_NE(first->GetSymbol(), second->GetSymbol());

  // Field 1 (job 2, flag 0x10) starts the key and joins field 2 to it; its table.
  EXPECT_EQ(first->GetEditedKeys(), "kunr,kuname");
  // The table name is the first two letters of the key field's symbol, "ku" from "kunr".
  EXPECT_EQ(first->GetTargetTables(), "ku");
  auto* kunr = Row<CBUData>(doc, 1);
  ASSERT_NE(kunr, nullptr);
  EXPECT_EQ(kunr->GetSymbol(), "kunr");
  EXPECT_EQ(kunr->GetValue().GetLa(), 6);
  EXPECT_EQ(kunr->GetValue().GetTy(), 8);
  EXPECT_EQ(kunr->GetTypeName(), "$NR");

  // Field 3 (flag 1, job 3): both reversal flags, the write trigger, no reversal formula.
  auto* summe = Row<CBUData>(doc, 4);
  ASSERT_NE(summe, nullptr);
  EXPECT_EQ(summe->GetItemFlags(), CBUData::kReversal | CBUData::kAutoReversal);
  EXPECT_EQ(summe->GetCalc(), "kusumme = kusumme + betrag;");
  // Record 507 does hold "kusumme = kusumme - betrag;" for this field, but with automatic reversal
  // set the text is not taken over. Field 4, whose flags lack that bit, keeps its "y = 1;".
  EXPECT_EQ(summe->GetReversalFormula(), "");
  EXPECT_TRUE(second->IsTriggerOn(CBUGroup::kSlotWrite));
  EXPECT_EQ(second->GetTriggerCode(CBUGroup::kSlotWrite), "schreiben();");
  // Field 4 (flag 0x20, job 1): "Ziel berechnen", the general trigger with both switches.
  auto* art = Row<CBUData>(doc, 5);
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->GetItemFlags(), CBUData::kCalculateTarget);
  EXPECT_EQ(art->GetReversalFormula(), "y = 1;");
  EXPECT_EQ(second->GetTriggerCode(CBUGroup::kSlotGeneral), "RETURN lesen();");
  EXPECT_TRUE(second->IsTriggerOn(CBUGroup::kSlotGeneral));
  EXPECT_TRUE(second->IsTriggerOn(CBUGroup::kSlotRead));
  // Field 5 (job 5): the table list from its symbol, no reversal formula.
  EXPECT_EQ(third->GetTargetTables(), "ar");
  // The file gives this field "z = 1;" as its reversal text, so the empty result shows that it was
  // dropped, not that it was absent.
  EXPECT_EQ(Row<CBUData>(doc, 7)->GetReversalFormula(), "");
}

TEST_F(RuleConvert, OutputGroupsGetTheStatusItemTheirFieldsAndTheClosingItem) {
  // Record 400 starts with the field count 2 and the date query 1, then four texts: configuration,
  // condition, date field and status field. In record 401 the sixth number of a field is its
  // output number, 1 for "abnr". Record 403 opens group 1 of kind 1 at field 1 and group 2 of kind
  // 2 at field 2.
  const std::string file =
      ListFile()
          .Record(400, Ints({2, 1}) + Texts({"KONFIG", "MIT_AUSGABE", "abdatum", "abSTATUS"}))
          .Record(401, Ints({8, 6, 0, 0, 0, 1, 0, 0}) + Ints({2, 12, 0, 0, 0, 996, 0, 0}))
          .Record(403, Ints({1, 1, 2, 2}), 2)
          .Record(404, Texts({"abnr", "absumme"}))
          .Record(405, Texts({"$NR", "$BETRAG"}))
          .Record(406, Texts({"", "zweite"}))
          .Record(407, Texts({"abnr = 1;", ""}))
          .End();
  CMorvBUDoc doc(app_, QVTBUDoc::kOutputRule);
  ASSERT_FALSE(ConvertPSBytes(doc, file, "PSABCD.PS1").has_value());
  EXPECT_EQ(doc.GetConfiguration(), "KONFIG");
  EXPECT_EQ(doc.GetCondition(), "MIT_AUSGABE");
  EXPECT_EQ(doc.GetDateQuery(), 1);
  EXPECT_EQ(doc.GetDateField(), "abdatum");

  std::vector<std::string> symbols;
  for (int i = 0; i < doc.ItemCount(); ++i) symbols.push_back(doc.Item(i)->GetSymbol());
  // Two groups, two fields, one status item and a closing item for each group make 7 rows. The
  // size is asserted first because the lines below index the vector.
  ASSERT_EQ(symbols.size(), 7u);
  EXPECT_EQ(symbols[1], "buSTATUS");
  EXPECT_EQ(symbols[2], "abnr");
  EXPECT_EQ(symbols[3], "bueor");
  EXPECT_EQ(symbols[5], "absumme");
  EXPECT_EQ(symbols[6], "bueor");

  auto* basis = dynamic_cast<CPSGroup*>(doc.Item(0));
  ASSERT_NE(basis, nullptr);
  EXPECT_EQ(basis->GetGroupFlags(), 0x20);
  // Taken from the prefix of the group's symbols, "ab", and set together with the write trigger on
  // this kind-1 group.
  EXPECT_EQ(basis->GetTargetTables(), "ab");
  EXPECT_TRUE(basis->IsTriggerOn(CBUGroup::kSlotWrite));
  auto* status = dynamic_cast<CPSData*>(doc.Item(1));
  ASSERT_NE(status, nullptr);
  // The item's own symbol is "buSTATUS", while its code assigns to the field named by the fourth
  // text of record 400.
  EXPECT_EQ(status->GetCalc(), "abSTATUS = 2;");
  EXPECT_EQ(status->GetValue().GetLa(), 0);
  auto* position = dynamic_cast<CPSGroup*>(doc.Item(4));
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->GetGroupFlags(), 0x2);
  EXPECT_EQ(position->GetTargetTables(), "");  // only kind-1 groups get the status item

  auto* abnr = dynamic_cast<CPSData*>(doc.Item(2));
  EXPECT_EQ(abnr->GetOutputNumber(), 1);
  EXPECT_EQ(abnr->GetCalc(), "abnr = 1;");
  auto* absumme = dynamic_cast<CPSData*>(doc.Item(5));
  EXPECT_EQ(absumme->GetFurtherText(), "zweite");
  EXPECT_EQ(absumme->GetTypeName(), "$BETRAG");
  auto* eor = dynamic_cast<CPSData*>(doc.Item(6));
  // The closing item has no field in the file; the converter adds it with the line-end number and
  // length 2.
  EXPECT_EQ(eor->GetOutputNumber(), CPSData::kLineEnd);
  EXPECT_EQ(eor->GetValue().GetLa(), 2);
}

// Fault guarded: the readers walked by lengths, counts and offsets they never checked.
TEST_F(RuleConvert, DamagedFilesConvertNothingAndNameTheOffset) {
  // Serves as the base for the first two cases, which each spoil one thing in an otherwise valid
  // file.
  const std::string good = BookingFile();
  struct Case {
    const char* what;
    std::string bytes;
    // Null where only the failure itself is checked and not its text.
    const char* message;
  };
  std::string longRecord = good;
  // Bytes 8 to 11 of a record header hold its length, low byte first. Setting byte 10 to 0x7f adds
  // 0x7f0000 to it, far more than the file has.
  longRecord[10] = '\x7f';  // the first record's length reaches past the file
  // The offsets name the start of the record at fault. A leading record 502 takes a 16-byte header
  // and 12 bytes of payload, so a fault in the second record is reported at 28 and one in the
  // first at 0. Cutting the last 16 bytes from the good file removes its end record, which is a
  // bare header.
  const Case cases[] = {
      {"no end record", good.substr(0, good.size() - 16), nullptr},
      {"record longer than the file", longRecord, "damaged file R.BU1 at offset 0"},
      {"short head", std::string(7, '\0'), "damaged file R.BU1 at offset 0"},
      {"field count beyond the texts",
       ListFile().Record(502, Ints({0, 0, 3})).Record(508, Texts({"a", "b"})).End(),
       "damaged file R.BU1 at offset 28"},
      {"negative field count", ListFile().Record(502, Ints({0, 0, -1})).End(), "damaged file R.BU1 at offset 0"},
      {"field table before the count", ListFile().Record(500, BUField(8, 1, 0, 0)).End(),
       "damaged file R.BU1 at offset 0"},
      {"group beyond the fields",
       ListFile().Record(502, Ints({0, 0, 1})).Record(503, Ints({3, 0}), 1).End(),
       "damaged file R.BU1 at offset 28"},
      {"group count beyond the record",
       ListFile().Record(502, Ints({0, 0, 1})).Record(503, Ints({1, 0}), 1000000).End(),
       "damaged file R.BU1 at offset 28"},
      {"text without its zero", ListFile().Record(502, Ints({0, 0, 1})).Record(508, "abc").End(),
       "damaged file R.BU1 at offset 28"},
  };
  for (const Case& c : cases) {
    // A fresh document for each case keeps the row count below tied to this case alone.
    CMorvBUDoc doc(app_, QVTBUDoc::kBookingRule);
    const auto failure = ConvertBUBytes(doc, c.bytes, "R.BU1");
    ASSERT_TRUE(failure.has_value()) << c.what;
    if (c.message != nullptr) {
      EXPECT_EQ(failure->message, c.message) << c.what;
    }
    // A failure must leave the document without rows, even when earlier records were readable.
    EXPECT_EQ(doc.ItemCount(), 0) << c.what;
  }
  CMorvBUDoc output(app_, QVTBUDoc::kOutputRule);
  // Record 400 needs four texts after its numbers and gets two here. A filled optional means
  // failure, hence the check for true.
  EXPECT_TRUE(ConvertPSBytes(output, ListFile().Record(400, Ints({1, 0}) + Texts({"a", "b"})).End(), "R.PS1"));
  EXPECT_EQ(output.ItemCount(), 0);
}

TEST_F(RuleConvert, UpdatePairsBecomeRowsWithCodeLinesAndUniqueSymbols) {
  CMorvUPDoc doc(app_);
  // The six lines give pairs starting at index 1, 3 and 5: "Preise" with two statements, "Leer"
  // with an empty code line, and "Ohne Code", the last line, which has neither a line end nor a
  // code line after it.
  morvconvert::ConvertUPText(doc, "KOPFZEILE\r\nPreise\r\na = 1\tb = 2\r\nLeer\r\n\r\nOhne Code");
  ASSERT_EQ(doc.ItemCount(), 3);
  const auto* first = dynamic_cast<CUPData*>(doc.Item(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName(), "Preise");
  // The tab turns into CR LF, and the last statement gets a line end as well.
  EXPECT_EQ(first->GetCalc(), "a = 1\r\nb = 2\r\n");
  EXPECT_EQ(doc.Item(1)->GetCalc(), "");
  EXPECT_EQ(doc.Item(2)->GetName(), "Ohne Code");
  // Symbols are made unique against the rows already in the document, so each row has to be added
  // before the next symbol is made.
  EXPECT_NE(doc.Item(0)->GetSymbol(), doc.Item(1)->GetSymbol());
  EXPECT_NE(doc.Item(1)->GetSymbol(), doc.Item(2)->GetSymbol());
}

// The file side: short names from the file name, the title files beside the source.
TEST_F(RuleConvert, FilesGiveShortNamesAndTitlesFromBesideThem) {
  // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
  // before the returned path is used.
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir_.File(name), std::ios::binary) << bytes;
    return dir_.File(name);
  };
  CMorvBUDoc booking(app_, QVTBUDoc::kBookingRule);
  EXPECT_FALSE(morvconvert::ConvertBUFile(booking, write("ABCDEF.BU3", BookingFile())));
  // The fifth and sixth letters of "ABCDEF", in lower case.
  EXPECT_EQ(booking.GetShortName(), "ef");

  // A title for another short name, "CD". It must not be picked up for "EF", so the registration
  // stays empty.
  write("PS31CD00.TIT", "Umsatzliste");
  CMorvBUDoc output(app_, QVTBUDoc::kOutputRule);
  EXPECT_FALSE(morvconvert::ConvertPSFile(
      output, write("ABCDEF.PS3", ListFile().Record(400, Ints({0, 0}) + Texts({"", "", "", ""})).End())));
  EXPECT_EQ(output.GetShortName(), "ef");
  EXPECT_EQ(output.Properties().GetRegistration(), "");  // "PS31EF00.TIT" does not exist

  // The title name is the source name without its last digit, UPXKUAB for UPXKUAB1.
  write("UPXKUAB.TIT", "Preisaenderung");
  CMorvUPDoc update(app_);
  EXPECT_FALSE(morvconvert::ConvertUPFile(update, write("UPXKUAB1.UP", "x\r\nn\r\nc\r\n")));
  // Update files keep the short name in the fourth and fifth letters, unlike the booking and
  // output files above.
  EXPECT_EQ(update.GetShortName(), "ku");
  EXPECT_EQ(update.Properties().GetRegistration(), "Preisaenderung");

  CMorvBUDoc missing(app_, QVTBUDoc::kBookingRule);
  const auto failure = morvconvert::ConvertBUFile(missing, dir_.File("FEHLT.BU1"));
  ASSERT_TRUE(failure);
  // The message carries the bare file name, although the full path was passed in.
  EXPECT_EQ(failure->message, "cannot read file FEHLT.BU1");
}

}  // namespace
