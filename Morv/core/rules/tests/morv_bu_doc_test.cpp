// The booking and output rule documents: the grid's view of a row, conditions that a
// group hands on, unique symbols, new rows, the data type adjustment, comparison, the
// "Storno" command, search, clipboard rows, the kind from the template, and the file:
// stored and opened again, damaged files refused, store and import failures reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/rules/tests/rules_fixture.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"

namespace {

using rulestest::AddData;
using rulestest::AddRow;

// Drives the rule document the way the designer's grid, clipboard, search and file commands do,
// and checks rows, marks, the modified flag and the messages shown. doc_ is a booking rule for
// application "bk"; output rules, documents to compare with and reopened files are separate
// documents on the same app_. Messages collect in ui_.errors and files lie below dir_, so a test
// clears the list where earlier messages would spoil its count. Conditions take effect on the grid
// and on a search for defined rows only after ApplyIfDefs or Generate has run over the project's
// defines.
class MorvBUDocTest : public rulestest::RulesTest {
 protected:
  MorvBUDocTest() { doc_.SetShortName("bk"); }
  CMorvBUDoc doc_{app_, QVTBUDoc::kBookingRule};
};

// Reads through the grid, so one comparison covers the number of rows, their order and their
// symbols, switched-off rows included.
std::vector<std::string> Symbols(CMorvBUDoc& doc) {
  std::vector<std::string> symbols;
  for (int row = 0; row < doc.GetGridRowCount(); ++row) symbols.push_back(doc.GetGridData(kColumnSymbol, row));
  return symbols;
}

TEST_F(MorvBUDocTest, TheGridShowsRowsFromZeroWithTheirKindAndOutputNumber) {
  CMorvBUDoc output(app_, QVTBUDoc::kOutputRule);
  AddRow<CPSGroup>(output, "gr");
  CPSData* data = AddRow<CPSData>(output, "feld");
  data->SetOutputNumber(12);
  data->SetVerweis("bknr");
  // The fourth column depends on the kind of rule: output rules show the output number under "ID",
  // booking rules the reference under "Verweis".
  EXPECT_EQ(output.ColumnTable()[3].header, std::string("ID"));
  EXPECT_EQ(output.GetGridData(kColumnRowNumber, 0), "0");
  EXPECT_EQ(output.GetGridData(kColumnRowNumber, 1), "1");
  EXPECT_EQ(output.GetGridData(kColumnObjectKind, 0), "5");
  // A group has no output number, so its cell stays empty rather than showing a zero.
  EXPECT_EQ(output.GetGridData(kColumnOutputField, 0), "");
  EXPECT_EQ(output.GetGridData(kColumnOutputField, 1), "12");
  EXPECT_EQ(output.GetGridData(kColumnReference, 1), "bknr");
  // The grid hands over text; the document turns it into the number and marks itself modified.
  output.SetGridData(kColumnOutputField, 1, "996");
  EXPECT_EQ(data->GetOutputNumber(), 996);
  EXPECT_TRUE(output.IsModified());
  // Row number and kind follow from the row itself and cannot be typed in, unlike the formula.
  EXPECT_TRUE(output.GetGridReadOnly(kColumnRowNumber, 1));
  EXPECT_TRUE(output.GetGridReadOnly(kColumnObjectKind, 1));
  EXPECT_FALSE(output.GetGridReadOnly(kColumnFormula, 1));
  EXPECT_EQ(doc_.ColumnTable()[3].header, std::string("Verweis"));

  // Deleting a row takes its search hit along.
  CSearchDoc search(kSearchSymbols, "feld");
  output.Search(search);
  ASSERT_EQ(output.Marks().SearchHits(), (std::vector<int>{1}));
  // Cleared here so that the check at the end can only be met by the deletion.
  output.SetModifiedFlag(false);
  output.DeleteGridRow(1);
  // After the first deletion a single row is left; a row number past the end is ignored.
  output.DeleteGridRow(5);
  EXPECT_EQ(Symbols(output), (std::vector<std::string>{"gr"}));
  EXPECT_TRUE(output.Marks().SearchHits().empty());
  EXPECT_TRUE(output.IsModified());
}

// The result of a group lasts until the next group row. "eins" fails and takes row 1 and the label
// in row 2 along, since a label is no group. "zwei" holds and starts afresh, so b is on and c is
// off through its own condition only.
TEST_F(MorvBUDocTest, AGroupSwitchedOffByItsConditionSwitchesOffItsRowsUpToTheNextGroup) {
  app_.Project().SetDefines("#define JA\r\n");
  AddRow<CBUGroup>(doc_, "eins")->SetCondition("NEIN");
  AddData(doc_, "a", "");
  AddRow<CBULabel>(doc_, "titel");
  AddRow<CBUGroup>(doc_, "zwei")->SetCondition("JA");
  AddData(doc_, "b", "");
  AddData(doc_, "c", "")->SetCondition("NEIN");
  doc_.ApplyIfDefs();
  const bool expected[] = {true, true, true, false, false, true};
  for (int row = 0; row < 6; ++row) {
    EXPECT_EQ(doc_.GetGridDisabled(kColumnSymbol, row), expected[row]) << row;
    EXPECT_EQ(doc_.GetGridReadOnly(kColumnSymbol, row), expected[row]) << row;
  }
  // The toggle lifts the write protection of switched-off rows, but they are still shown as
  // disabled.
  doc_.ToggleEditSwitchedOff();
  EXPECT_TRUE(doc_.GetGridDisabled(kColumnSymbol, 1));
  EXPECT_FALSE(doc_.GetGridReadOnly(kColumnSymbol, 1));
}

// Fault guarded: once the compiler had given up on too many unreadable conditions, its
// error escaped the evaluation and ended the generation.
TEST_F(MorvBUDocTest, UnreadableConditionsSwitchTheirRowsOffAndKeepTheRuleFromCompiling) {
  // Row 0 is the group, rows 1 to 120 carry the unreadable condition, and row 121 has none. An
  // unreadable condition counts as one that does not hold.
  AddRow<CBUGroup>(doc_, "kopf");
  for (int i = 0; i < 120; ++i) AddData(doc_, "a", "a = 1;")->SetCondition("&&");
  AddData(doc_, "b", "b = 1;");
  ListSource(doc_);
  EXPECT_NO_THROW(doc_.Generate());
  EXPECT_TRUE(doc_.GetGridDisabled(kColumnSymbol, 120));
  // The row after the unreadable ones is still judged by its own condition; giving up early must
  // not switch it off.
  EXPECT_FALSE(doc_.GetGridDisabled(kColumnSymbol, 121));
  // Row b alone would compile, but the errors from the conditions keep the whole rule without a
  // program.
  EXPECT_FALSE(doc_.Compilation().IsCompiled());
  EXPECT_TRUE(doc_.Compilation().GetImage().empty());
  // The error count is kept by the compiler, not by the document, so it outlives Generate and is
  // set back before the next round.
  dvclib::Compiler().total_errors = 0;
  // 120 passes over 120 unreadable conditions make 14,400 failed evaluations, none of which may
  // throw.
  for (int i = 0; i < 120; ++i) EXPECT_NO_THROW(doc_.ApplyIfDefs());
}

// Fault guarded: the numbered candidate was not checked again, so a new group could take
// the symbol of a row the user had named so.
TEST_F(MorvBUDocTest, NewGroupsGetSymbolsNoRowHolds) {
  CMorvBUDoc output(app_, QVTBUDoc::kOutputRule);
  // With no rows yet the proposal "bugroup" is free and is taken without a number.
  EXPECT_EQ(output.NewGroup(0), 0);
  AddRow<CPSGroup>(output, "bugroup1");
  // A position past the end appends, and the return value is the row really used. "bugroup" is
  // held and so is "bugroup1", so counting goes on to "bugroup2".
  EXPECT_EQ(output.NewGroup(99), 2);
  // The running number continues from the last call, which gives "bugroup3"; inserted at row 1, it
  // stands ahead of the older two.
  EXPECT_EQ(output.NewGroup(1), 1);
  EXPECT_EQ(Symbols(output), (std::vector<std::string>{"bugroup", "bugroup3", "bugroup1", "bugroup2"}));
  EXPECT_EQ(output.Item(1)->ObjID(), CBUItem::kOutputGroup);
  EXPECT_NE(dynamic_cast<CPSGroup*>(output.Item(1)), nullptr);
  // A proposal with digits loses them first.
  EXPECT_EQ(output.MakeUniqueSymbol("kopf7"), "kopf7");
  AddRow<CPSGroup>(output, "kopf7");
  // Now that a row holds "kopf7", the digit is dropped. The stem "kopf" is free and comes back
  // without a number.
  EXPECT_EQ(output.MakeUniqueSymbol("kopf7"), "kopf");
  // An empty proposal no row holds is the command's error; the rows stay.
  EXPECT_THROW(output.MakeUniqueSymbol(""), QVTError);
  // Four groups and "kopf7": MakeUniqueSymbol only finds a symbol and adds no row.
  EXPECT_EQ(output.GetGridRowCount(), 5);

  EXPECT_EQ(doc_.NewGroup(0), 0);
  EXPECT_EQ(doc_.Item(0)->ObjID(), CBUItem::kGroup);
}

TEST_F(MorvBUDocTest, NewDataRowsAreOfTheKindWithTheDefaultType) {
  EXPECT_EQ(doc_.NewDataRow(0), 0);
  EXPECT_EQ(doc_.NewDataRow(1), 1);
  auto* data = dynamic_cast<CBUData*>(doc_.Item(0));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetTypeName(), "$DEFAULT");
  // Data rows keep the plain proposal even when it is taken, unlike groups. Generate reports
  // doubled symbols among active rows, so the user has to rename them.
  EXPECT_EQ(Symbols(doc_), (std::vector<std::string>{"budata", "budata"}));
  CMorvBUDoc output(app_, QVTBUDoc::kOutputRule);
  output.NewDataRow(0);
  EXPECT_NE(dynamic_cast<CPSData*>(output.Item(0)), nullptr);
  // Kind 0 is neither a booking nor an output rule, so there is no row class to create: the result
  // is -1 and the document stays empty.
  CMorvBUDoc neither(app_, 0);
  EXPECT_EQ(neither.NewDataRow(0), -1);
  EXPECT_EQ(neither.GetGridRowCount(), 0);
}

TEST_F(MorvBUDocTest, TheDataTypeAdjustmentTakesTypesAndReferencedFieldsAndListsTheRest) {
  app_.Project().SetTypeDefText("BETRAG 2,10\r\n");
  // Setting the text alone is not enough here; the definitions are parsed before the adjustment
  // looks up "BETRAG".
  app_.Project().ParseTypeDefs();
  AddRow<CBUGroup>(doc_, "kopf");
  CBUData* typed = AddData(doc_, "typed", "");
  typed->SetTypeName("BETRAG");
  AddData(doc_, "unknown", "")->SetTypeName("GIBTSNICHT");
  AddData(doc_, "noref", "")->SetTypeName("$DEFAULT");
  // "$DEFAULT" takes the shape of the referenced field, so summe ends up like "bkname" with length
  // 30 and type 8.
  CBUData* summe = AddData(doc_, "summe", "", "bkname");
  summe->SetTypeName("$DEFAULT");
  AddData(doc_, "missing", "", "bkfehlt")->SetTypeName("$DEFAULT");
  // A row without a type name is passed over and gives no message.
  AddData(doc_, "untyped", "");
  const std::vector<CString> messages = doc_.AdjustDataTypes();
  // The messages follow the order of the rows. The text with an umlaut goes through Text1252, as
  // the message is in that code page and not in the encoding of the source.
  EXPECT_EQ(messages, (std::vector<CString>{"unknown - Datentyp nicht definiert : \"GIBTSNICHT\"",
                                            morvappdoc::Text1252("noref - kein Verweis für $DEFAULT"),
                                            "missing\"bkfehlt\" nicht gefunden"}));
  // In "BETRAG 2,10" the type comes first and the length second.
  EXPECT_EQ(typed->GetValue().GetLa(), 10);
  EXPECT_EQ(typed->GetValue().GetTy(), 2);
  EXPECT_EQ(summe->GetValue().GetLa(), 30);
  EXPECT_EQ(summe->GetValue().GetTy(), 8);
  EXPECT_TRUE(doc_.IsModified());
  ASSERT_EQ(ui_.errors.size(), 1u);  // shown together
}

TEST_F(MorvBUDocTest, ComparingMarksOnlyWhatDiffers) {
  CMorvBUDoc other(app_, QVTBUDoc::kBookingRule);
  for (CMorvBUDoc* doc : {&doc_, &other}) {
    CBUGroup* group = AddRow<CBUGroup>(*doc, "kopf");
    group->SetTargetTables("bk");
    group->SetEditedKeys("nr");
    group->SetTriggerCode(CBUGroup::kSlotCalculate, "RETURN 0;");
    AddData(*doc, "nr", "nr = bknr;", "bknr");
  }
  // The marks are set on the document handed in, not on doc_. Row 1 differs in its formula, which
  // gives 0x10; "neu" has no partner in doc_, so the whole row is marked.
  static_cast<CBUData*>(other.Item(1))->SetCalc("nr = 1;");
  AddData(other, "neu", "");
  doc_.CompareWithFile(&other);
  ASSERT_EQ(other.Marks().RowMarks().size(), 4u);
  EXPECT_EQ(other.Marks().RowMarks()[0], 0);
  EXPECT_EQ(other.Marks().RowMarks()[1], 0x10);
  EXPECT_EQ(other.Marks().RowMarks()[2], kRowMarkWholeRow);
  EXPECT_EQ(other.GetGridBkColor(kColumnFormula, 1), kCellColor);

  static_cast<CBUGroup*>(other.Item(0))->SetTriggerOn(CBUGroup::kSlotRead, true);
  static_cast<CBUData*>(other.Item(1))->SetItemFlags(CBUData::kAutoReversal);
  doc_.CompareWithFile(&other);
  // The group matched in the first comparison; the trigger switched on now gives it 0x80, so marks
  // are worked out afresh on each call.
  EXPECT_EQ(other.Marks().RowMarks()[0], 0x80);
  // 0x90 is 0x10 for the formula that still differs plus 0x80 for the changed item flags.
  EXPECT_EQ(other.Marks().RowMarks()[1], 0x90);
}

TEST_F(MorvBUDocTest, TheReversalCommandMarksSelectedAutoReversalRowsOnly) {
  AddRow<CBUGroup>(doc_, "kopf");
  CBUData* a = AddData(doc_, "a", "", "", CBUData::kAutoReversal);
  CBUData* b = AddData(doc_, "b", "", "", CBUData::kAutoReversal);
  CBUData* c = AddData(doc_, "c", "");
  // The selection holds the group, a, c and a row that does not exist. Only a changes: b is not
  // selected, c has no auto reversal, and neither the group nor row 7 may disturb the command.
  const int rows[] = {0, 1, 3, 7};
  doc_.SetReversalFlags(rows);
  // The reversal flag is added to the existing one and does not replace it.
  EXPECT_EQ(a->GetItemFlags(), CBUData::kAutoReversal | CBUData::kReversal);
  EXPECT_EQ(b->GetItemFlags(), CBUData::kAutoReversal);
  EXPECT_EQ(c->GetItemFlags(), 0);
  EXPECT_TRUE(doc_.IsModified());
}

TEST_F(MorvBUDocTest, SearchFindsRowsAndTheDocumentsTextsButNotTheRegistration) {
  app_.Project().SetDefines("");
  AddRow<CBUGroup>(doc_, "kopf");
  AddData(doc_, "summe", "summe = 1;");
  AddRow<CBUGroup>(doc_, "aus")->SetCondition("NIE");
  AddData(doc_, "summe2", "");
  doc_.SetCondition("summe > 0");
  doc_.Properties().SetRegistration("summe");
  doc_.ApplyIfDefs();
  // The symbols match on part of their text, so "summe2" is a hit too. Two rows and the document's
  // condition make the total of three; the registration holds the same word and is not counted
  // although its flag is set.
  CSearchDoc search(kSearchSymbols | kSearchGlobals | kSearchRegistration, "summe");
  doc_.Search(search);
  EXPECT_EQ(doc_.Marks().SearchHits(), (std::vector<int>{1, 3}));
  EXPECT_EQ(doc_.Marks().SearchHitTotal(), 3);
  search.SetFlag(kSearchDefinedOnly);
  // Row 3 has no condition of its own, but its group "aus" is switched off, so it drops out of a
  // search for defined rows.
  doc_.Search(search);
  EXPECT_EQ(doc_.Marks().SearchHits(), (std::vector<int>{1}));
}

TEST_F(MorvBUDocTest, RowsGoThroughTheClipboardFormAndForeignObjectsAreRefused) {
  AddRow<CBUGroup>(doc_, "kopf");
  AddData(doc_, "nr", "nr = 1;", "bknr", CBUData::kReversal);
  QVTMemFile clip;
  {
    // The writer gets a scope of its own so that it is closed before a reader opens the same
    // memory file.
    persistent_QVTMemFile out(clip);
    doc_.CopyRow(1, out);
  }
  {
    persistent_QVTMemFile in(clip);
    // The pasted row goes in ahead of row 0, which makes it the new Item(0).
    ASSERT_TRUE(doc_.PasteRow(0, in));
  }
  auto* pasted = dynamic_cast<CBUData*>(doc_.Item(0));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->GetCalc(), "nr = 1;");
  EXPECT_EQ(pasted->GetItemFlags(), CBUData::kReversal);

  QVTMemFile foreign;
  {
    persistent_QVTMemFile out(foreign);
    // An update rule's row is a well-formed stored object, but of a class that a booking rule does
    // not take.
    CUPData update;
    update.flush(out);
  }
  doc_.SetModifiedFlag(false);
  // The object is refused whether the position is valid or not. Each pass needs a new reader, as
  // the last one has already moved on in the data.
  for (int row : {0, -1}) {
    persistent_QVTMemFile in(foreign);
    EXPECT_FALSE(doc_.PasteRow(row, in));
  }
  QVTMemFile cut;
  // Half of a good row: the class is right, but the data ends too early.
  cut.Write(clip.Data(), clip.Size() / 2);
  persistent_QVTMemFile in(cut);
  EXPECT_FALSE(doc_.PasteRow(0, in));
  EXPECT_EQ(doc_.GetGridRowCount(), 3);
  EXPECT_FALSE(doc_.IsModified());
  // Two refusals of the foreign row and one of the cut one, each with its own message, while the
  // rows and the modified flag stay as they were.
  EXPECT_EQ(ui_.errors, (std::vector<CString>(3, "Cannot retrieve Clipboard data")));
}

TEST_F(MorvBUDocTest, TheKindComesFromTheTemplateAndRegistrationIsForOutputRulesOnly) {
  // The kind is read from the extension without regard to case. Unknown extensions give 0, and so
  // does a dot that belongs to a folder, as in "a.ps/x".
  EXPECT_EQ(CMorvBUDoc::KindOfTemplate("/a/b/X.PS"), QVTBUDoc::kOutputRule);
  EXPECT_EQ(CMorvBUDoc::KindOfTemplate("x.bu"), QVTBUDoc::kBookingRule);
  EXPECT_EQ(CMorvBUDoc::KindOfTemplate("x.up"), 0);
  EXPECT_EQ(CMorvBUDoc::KindOfTemplate("a.ps/x"), 0);
  AddRow<CBUGroup>(doc_, "kopf");
  const std::string path = dir_.File("Formular/AUS.PS");
  ASSERT_TRUE(doc_.SaveAs(path));  // stored as a booking rule
  CMorvBUDoc opened(app_, QVTBUDoc::kBookingRule);
  ASSERT_TRUE(opened.Open(path));
  // The extension decides when opening: ".PS" makes it an output rule although both the stored
  // document and the constructor said booking rule. Columns and registration follow the new kind.
  EXPECT_EQ(opened.ObjID(), QVTBUDoc::kOutputRule);
  EXPECT_EQ(opened.GetIndex(CBUGroup::kSlotOutput), 4);
  EXPECT_EQ(opened.ColumnTable()[3].header, std::string("ID"));
  EXPECT_TRUE(opened.CanRegister());
  EXPECT_FALSE(doc_.CanRegister());
  EXPECT_FALSE(doc_.RegisterDocument());
}

TEST_F(MorvBUDocTest, ASavedRuleOpensAgainAndADamagedOneIsRefused) {
  doc_.SetTitle("Regel");
  AddRow<CBUGroup>(doc_, "kopf")->SetEditedKeys("nr");
  AddData(doc_, "nr", "nr = bknr;", "bknr", CBUData::kAutoReversal);
  // Set beforehand, so that the cleared flag below can be put down to the save.
  doc_.SetModifiedFlag();
  const std::string path = dir_.File("Formular/REGEL.BU");
  ASSERT_TRUE(doc_.SaveAs(path));
  EXPECT_FALSE(doc_.IsModified());
  // The test never calls Generate: SaveAs compiles the rule itself before it is stored.
  EXPECT_TRUE(doc_.Compilation().IsCompiled()) << Errs();
  CMorvBUDoc opened(app_, QVTBUDoc::kBookingRule);
  ASSERT_TRUE(opened.Open(path));
  EXPECT_EQ(Symbols(opened), (std::vector<std::string>{"kopf", "nr"}));
  EXPECT_EQ(opened.Compilation().GetImage().size(), doc_.Compilation().GetImage().size());

  const std::string bytes = appdoctest::ReadAll(path);
  // The item count stands before the first item's object header (its name block's length
  // and the name): a count past the file's end.
  std::string countPastEnd = bytes;
  const std::size_t name = countPastEnd.find("CBUGroup");
  ASSERT_NE(name, std::string::npos);
  // From the class name eight bytes back lie four bytes of count and four of name length. The
  // explicit length 4 is needed because the replacement starts with a zero byte and would
  // otherwise be taken for an empty string.
  countPastEnd.replace(name - 8, 4, "\x00\x00\x00\x10", 4);
  for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), bytes.substr(0, bytes.size() - 3), countPastEnd}) {
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before Open reads it.
    std::ofstream(dir_.File("Formular/KAPUTT.BU"), std::ios::binary | std::ios::trunc) << damaged;
    CMorvBUDoc broken(app_, QVTBUDoc::kBookingRule);
    ui_.errors.clear();
    EXPECT_FALSE(broken.Open(dir_.File("Formular/KAPUTT.BU")));
    ASSERT_EQ(ui_.errors.size(), 1u);
    // Only the start of the message is fixed, so rfind from position 0 tests it as a prefix.
    EXPECT_EQ(ui_.errors[0].rfind("Fehler beim Laden der Tabelle", 0), 0u) << ui_.errors[0];
    // A refused file must not become the document's path.
    EXPECT_TRUE(broken.PathName().empty());
  }
}

TEST_F(MorvBUDocTest, AFailedStoreKeepsTheOldFileAndTheDocumentModified) {
  AddRow<CBUGroup>(doc_, "kopf");
  const std::string path = dir_.File("Formular/REGEL.BU");
  ASSERT_TRUE(doc_.SaveAs(path));
  const std::string before = appdoctest::ReadAll(path);
  AddData(doc_, "neu", "");
  doc_.SetModifiedFlag();
  ui_.errors.clear();
  // The folder "fehlt" does not exist, so the file cannot be created. The document has to stay
  // modified, since its new row is stored nowhere yet.
  EXPECT_FALSE(doc_.StoreTo(dir_.File("fehlt/REGEL.BU")));
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_EQ(ui_.errors.size(), 1u);
  EXPECT_EQ(appdoctest::ReadAll(path), before);
  // The path still names the last good file, whose bytes are unchanged.
  EXPECT_EQ(doc_.PathName(), path);
}

TEST_F(MorvBUDocTest, ATextImportThatFailsShowsTheLoadMessage) {
  AddRow<CBUGroup>(doc_, "kopf");
  ASSERT_TRUE(doc_.ExportText(dir_.File("regel")));
  // ExportText adds ".txt" to the name it is given.
  const std::string text = appdoctest::ReadAll(dir_.File("regel.txt"));
  std::ofstream(dir_.File("halb.txt"), std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
  ui_.answer = true;
  CMorvBUDoc target(app_, QVTBUDoc::kBookingRule);
  // The whole text is imported first: it loads without a message, so the failure below comes from
  // the cut and not from the format.
  target.ImportText(dir_.File("regel.txt"));
  EXPECT_EQ(Symbols(target), (std::vector<std::string>{"kopf"}));
  EXPECT_TRUE(ui_.errors.empty());
  target.ImportText(dir_.File("halb.txt"));
  ASSERT_EQ(ui_.errors.size(), 1u);
  EXPECT_EQ(ui_.errors[0], "Das laden der Datei war nicht erfolgreich !");
}

}  // namespace
