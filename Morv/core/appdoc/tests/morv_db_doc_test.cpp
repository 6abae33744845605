// The application document as the grid and the file commands meet it: cells by column
// id, flag letters, conditions, row deletion, search hits, comparison marks and colours,
// registration refusals, the binary store through a replacing file and the text form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/draw/sys_colors.h"

namespace {

using appdoctest::FieldRow;
using appdoctest::SetFields;

// Fixture for the grid and file command tests. It starts from a document whose record type 0 has
// three fields, kunr, kuname and arnr, so that the expected columns, hits and marks below can be
// read off that one list. Grid rows count from 0 but fields from 1: row 1 of the grid is Field(2).
// Messages and questions land in the recording ui_, whose answer member decides how a confirmation
// ends. Changing the three fields changes the expected values of nearly all tests here.
class MorvDBDocTest : public appdoctest::AppDocTest {
 protected:
  MorvDBDocTest() {
    doc_.SetTitle("Kunden");
    doc_.SetShortName("ku");
    doc_.SetTableName("ku");
    doc_.Setup().SetFileSettings(0, 0, 1, 0, 0, 0);
    doc_.Setup().SetKeyTextEdited("kunr");
    // The row gives symbol, length, type, flags, formula, reference and label. arnr has no label,
    // so SetFields uses its symbol, which is why the label column later shows "arnr".
    SetFields(doc_, 0, {{"kunr", 6, 0, 0, nullptr, nullptr, "Nummer"},
                        {"kuname", 30, 8, 0, "kuname = \"x\";", "arname", "Name"},
                        {"arnr", 4, 0}});
  }
  // Reads a whole column through the same call the grid uses, one cell per row, so a wrong row
  // count fails the comparison as well.
  std::vector<std::string> Column(int id) {
    std::vector<std::string> cells;
    for (int row = 0; row < doc_.GetGridRowCount(); ++row) cells.push_back(doc_.GetGridData(id, row));
    return cells;
  }

  // The base class owns app_, so it is constructed before this document and destroyed after it.
  CMorvDBDoc doc_{app_};
};

TEST_F(MorvDBDocTest, CellsShowTheFieldsByColumnIdWithOneBasedRowNumbers) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Column(kColumnRowNumber), (V{"1", "2", "3"}));
  EXPECT_EQ(Column(kColumnSymbol), (V{"kunr", "kuname", "arnr"}));
  EXPECT_EQ(Column(kColumnLabel), (V{"Nummer", "Name", "arnr"}));
  EXPECT_EQ(Column(kColumnLength), (V{"6", "30", "4"}));
  EXPECT_EQ(Column(kColumnType), (V{"0", "8", "0"}));
  EXPECT_EQ(Column(kColumnReference), (V{"", "arname", ""}));
  EXPECT_EQ(Column(kColumnFormula), (V{"", "kuname = \"x\";", ""}));
  // Rows run from 0 to 2, so row 3 is just past the end and gives an empty text.
  EXPECT_EQ(doc_.GetGridData(kColumnSymbol, 3), "");
}

TEST_F(MorvDBDocTest, EditedCellsChangeTheFieldAndMarkTheDocument) {
  // S is 0x1 and P is 0x80, together 0x81. Case and typing order do not matter; the cell shows the
  // letters in their own fixed order.
  doc_.SetGridData(kColumnFlags, 0, "ps");
  EXPECT_EQ(doc_.Field(1).GetFlags(), 0x81u);
  EXPECT_EQ(doc_.GetGridData(kColumnFlags, 0), "SP");
  EXPECT_TRUE(doc_.IsModified());
  // Typing replaces the whole flag word. Q names no bit, so 0x81 becomes 0 instead of staying as
  // it was.
  doc_.SetGridData(kColumnFlags, 0, "Q");
  EXPECT_EQ(doc_.Field(1).GetFlags(), 0u);
  doc_.SetGridData(kColumnLength, 1, "12");
  // A text that is not a number counts as 0, so the type goes from 8 to 0.
  doc_.SetGridData(kColumnType, 1, "x");
  // Both columns edit halves of one stored text, joined by a backslash: "1" and "9" become 1\9.
  doc_.SetGridData(kColumnPlMin, 1, "1");
  doc_.SetGridData(kColumnPlMax, 1, "9");
  doc_.SetGridData(kColumnSymbol, 1, "kuort");
  EXPECT_EQ(doc_.Field(2).GetLa(), 12);
  EXPECT_EQ(doc_.Field(2).GetTy(), 0);
  EXPECT_EQ(doc_.Field(2).Texts().GetPl(), "1\\9");
  EXPECT_EQ(doc_.GetGridData(kColumnSymbol, 1), "kuort");
}

TEST_F(MorvDBDocTest, SwitchedOffRowsAreStruckThroughAndReadOnlyUntilMadeEditable) {
  // MIT_NAMEN is not among the project's defines yet, so evaluating the conditions switches the
  // field off.
  doc_.Field(2).Texts().SetIfDef("MIT_NAMEN");
  doc_.ApplyIfDefs();
  EXPECT_TRUE(doc_.GetGridDisabled(kColumnLabel, 1));
  EXPECT_TRUE(doc_.GetGridReadOnly(kColumnLabel, 1));
  EXPECT_FALSE(doc_.GetGridReadOnly(kColumnLabel, 0));
  EXPECT_TRUE(doc_.GetGridReadOnly(kColumnRowNumber, 0));
  // This lifts the write protection only; the condition is still unmet.
  doc_.Windows().SetEditSwitchedOff(true);
  EXPECT_FALSE(doc_.GetGridReadOnly(kColumnLabel, 1));

  // New defines take effect on the fields when the conditions are evaluated again.
  app_.Project().SetDefines("#define MIT_NAMEN\r\n");
  doc_.ApplyIfDefs();
  EXPECT_FALSE(doc_.GetGridDisabled(kColumnLabel, 1));
}

TEST_F(MorvDBDocTest, DeletingRowZeroRemovesFieldElementOne) {
  CSearchDoc search(kSearchSymbols, "ku");
  doc_.Search(search);
  // "ku" occurs in kunr and kuname but not in arnr, hence rows 0 and 1.
  EXPECT_EQ(doc_.Marks().SearchHits(), (std::vector<int>{0, 1}));
  doc_.DeleteGridRow(0);
  EXPECT_EQ(doc_.GetGridRowCount(), 2);
  // The formula and reference must move up together with the symbol, otherwise kuname would carry
  // the texts of the deleted field.
  EXPECT_EQ(doc_.Field(1).Symbol().View(), "kuname");
  EXPECT_EQ(doc_.Field(1).Texts().GetCalc(), "kuname = \"x\";");
  EXPECT_EQ(doc_.Field(1).Texts().GetVerweisSymbol(), "arname");
  EXPECT_EQ(doc_.GetGridData(kColumnRowNumber, 1), "2");
  EXPECT_EQ(doc_.Marks().SearchHits(), (std::vector<int>{1}));
  EXPECT_EQ(doc_.Marks().RowHitCount(), 1);
}

TEST_F(MorvDBDocTest, SearchCountsRowsAndTheDocumentsTexts) {
  doc_.Properties().SetRegistration("ku 1");
  // arnr would match "NR" too, but it is excluded and the search asks for defined fields only.
  // That leaves kunr, found although the case differs.
  doc_.Field(3).SetFlag(kFieldFlagExcluded);
  CSearchDoc search(kSearchSymbols | kSearchFormulas | kSearchRegistration | kSearchDefinedOnly, "NR");
  doc_.Search(search);
  EXPECT_EQ(doc_.Marks().SearchHits(), (std::vector<int>{0}));
  EXPECT_EQ(doc_.Marks().SearchHitTotal(), 1);
  search.SetText("ku");
  doc_.Search(search);
  // Rows kunr and kuname plus the registration text "ku 1" make 3. kuname matches in both symbol
  // and formula yet counts once.
  EXPECT_EQ(doc_.Marks().SearchHitTotal(), 3);
}

TEST_F(MorvDBDocTest, ComparisonMarksMissingRowsWholeAndDifferingCellsAlone) {
  CMorvDBDoc other(app_);
  SetFields(other, 0, {{"kunr", 6, 0, 0, nullptr, nullptr, "Nummer"}, {"kuname", 40, 8, 0, "kuname = \"x\";",
                                                                         "arname", "Kunde"}});
  doc_.CompareDocument(other);
  // Row 1 differs in label and length, one bit each in 0x401. Row 2 has no counterpart and gets
  // 0x200, which colours the whole row. The list is two entries longer than the three rows.
  EXPECT_EQ(doc_.Marks().RowMarks(), (std::vector<std::int32_t>{0, 0x401, 0x200, 0, 0}));
  const qvtdraw::Color window = qvtdraw::GetSysColor(qvtdraw::kColorWindow);
  EXPECT_EQ(doc_.GetGridBkColor(kColumnLabel, 0), window);
  EXPECT_EQ(doc_.GetGridBkColor(kColumnLabel, 1), kCellColor);
  EXPECT_EQ(doc_.GetGridBkColor(kColumnLength, 1), kCellColor);
  EXPECT_EQ(doc_.GetGridBkColor(kColumnSymbol, 1), window);
  EXPECT_EQ(doc_.GetGridBkColor(kColumnSymbol, 2), kWholeRowColor);
  // A row beyond the end of the marks falls back to the window colour.
  EXPECT_EQ(doc_.GetGridBkColor(kColumnSymbol, 9), window);

  doc_.CompareDocument(doc_);
  EXPECT_EQ(doc_.Marks().RowMarks(), (std::vector<std::int32_t>(5, 0)));

  // A comparison file that fails to open leaves no marks.
  CMorvDBDoc fresh(app_);
  doc_.CompareWithFile(nullptr);
  EXPECT_TRUE(fresh.Marks().RowMarks().empty());
  doc_.CompareWithFile(&fresh);
  // The comparison also writes marks into the other document.
  EXPECT_EQ(fresh.Marks().RowMarks(), (std::vector<std::int32_t>{0, 0}));
}

TEST_F(MorvDBDocTest, RegistrationRefusesUnsavedDocumentsAndDocumentsWithoutApplication) {
  EXPECT_FALSE(doc_.RegisterDocument());
  EXPECT_EQ(ui_.errors, (std::vector<CString>{"Die Datei ist noch nicht gepeichert !"}));
  ui_.errors.clear();
  // Setting a path name is enough to get past the first refusal; no file is written here. The
  // empty short name then triggers the second one.
  doc_.SetPathName(dir_.File("Formular/KU.DB"));
  doc_.SetShortName("");
  EXPECT_FALSE(doc_.RegisterDocument());
  EXPECT_EQ(ui_.errors, (std::vector<CString>{"Der Datei ist keine Anwendung zugewiesen !"}));
}

TEST_F(MorvDBDocTest, ARegistrationTextAnswersFalseAndShowsNoRefusal) {
  demo::WriteDemoInstallation(dir_.path());
  doc_.Properties().SetRegistration(demo::kDemoRegisterLines[0]);
  // With neither path nor short name, both refusals would apply, so the empty error list shows
  // that the registration text is looked at first.
  doc_.SetShortName("");
  EXPECT_FALSE(doc_.RegisterDocument());
  EXPECT_TRUE(ui_.errors.empty());
  EXPECT_FALSE(doc_.IsModified());
}

TEST_F(MorvDBDocTest, SavedDocumentsOpenAgainWithTheirFieldsAndTableDefinition) {
  const std::string path = dir_.File("Formular/KU.DB");
  ASSERT_TRUE(doc_.SaveAs(path));
  EXPECT_EQ(doc_.PathName(), path);
  EXPECT_FALSE(doc_.IsModified());
  CMorvDBDoc again(app_);
  ASSERT_TRUE(again.OpenDocument(path));
  EXPECT_EQ(again.GetGridRowCount(), 3);
  EXPECT_EQ(again.GetGridData(kColumnFormula, 1), "kuname = \"x\";");
  ASSERT_NE(again.GetTable(), nullptr);
  EXPECT_EQ(again.GetTable()->Keys().KeyCount(), 1);

  QVTFile table;
  // The engine reads the same file without the document classes, so the definition in front must
  // be complete by itself.
  ASSERT_EQ(table.DBDOpen(path.c_str()), 0);
  EXPECT_EQ(table.Buffer().FieldCount(0), 3);
}

// A failed store must not cost the file that was there.
TEST_F(MorvDBDocTest, AFailedStoreKeepsTheOldFile) {
  const std::string path = dir_.File("Formular/KU.DB");
  ASSERT_TRUE(doc_.StoreTo(path));
  const std::string before = appdoctest::ReadAll(path);
  // Without write permission on the target the next store has to fail. The label edit makes the
  // new content differ, so an overwritten file would show.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  doc_.SetGridData(kColumnLabel, 0, "anders");
  EXPECT_FALSE(doc_.StoreTo(path));
  EXPECT_EQ(appdoctest::ReadAll(path), before);
  ASSERT_EQ(ui_.errors.size(), 1u);
  EXPECT_EQ(ui_.errors[0].substr(0, 35), "Fehler beim Speichern des Formulars");
  // The replacing file must be gone after the failure; its name would contain ".~".
  for (const auto& entry : std::filesystem::directory_iterator(dir_.File("Formular")))
    EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
  EXPECT_TRUE(doc_.IsModified());
}

TEST_F(MorvDBDocTest, TheTextFormGoesOutAndComesBackOnlyWhenConfirmed) {
  ASSERT_TRUE(doc_.ExportText(dir_.File("ku")));
  // ExportText adds the ".txt" extension itself, whereas ImportText is given the full name.
  ASSERT_TRUE(std::filesystem::exists(dir_.File("ku.txt")));
  int refreshed = 0;
  CMorvDBDoc target(app_);
  target.SetViewListener([&] { ++refreshed; });
  SetFields(target, 0, {{"xx", 1}});
  ui_.answer = false;
  target.ImportText(dir_.File("ku.txt"));
  EXPECT_EQ(target.GetGridRowCount(), 1);
  EXPECT_EQ(refreshed, 1);
  ui_.answer = true;
  target.ImportText(dir_.File("ku.txt"));
  EXPECT_EQ(target.GetGridRowCount(), 3);
  EXPECT_EQ(target.GetGridData(kColumnReference, 1), "arname");
  EXPECT_EQ(refreshed, 2);
  // Importing replaces the fields without marking the document as changed.
  EXPECT_FALSE(target.IsModified());
  EXPECT_TRUE(ui_.errors.empty());
}

}  // namespace

namespace {

TEST_F(MorvDBDocTest, FurtherRecordTypesOpenAWindowEachWhenTheyHaveFields) {
  SetFields(doc_, 2, {{"kuzwei", 4}});
  std::vector<int> windows;
  // The callback learns its record type from NextWindowRecordType, which is valid during the call
  // and back at 0 once the windows are made. Type 1 has no fields and is passed over.
  doc_.Windows().OpenRecordTypeWindows([&] {
    windows.push_back(doc_.Windows().NextWindowRecordType());
    return true;
  });
  EXPECT_EQ(windows, (std::vector<int>{2}));
  EXPECT_EQ(doc_.Windows().NextWindowRecordType(), 0);

  SetFields(doc_, 1, {{"kutext", 40}});
  windows.clear();
  doc_.Windows().OpenRecordTypeWindows([&] {
    windows.push_back(doc_.Windows().NextWindowRecordType());
    return false;  // the first window cannot be made: no second one is tried
  });
  EXPECT_EQ(windows, (std::vector<int>{1}));
  // After a failed window the pending type stays at 1 instead of returning to 0.
  EXPECT_EQ(doc_.Windows().NextWindowRecordType(), 1);
}

TEST_F(MorvDBDocTest, TheTextExtensionIsMadeOrDeletedOnlyWhenConfirmed) {
  int frames = 0;
  auto frame = [&] {
    ++frames;
    return true;
  };
  ui_.answer = false;
  // Record type 1 has no fields yet, so the question is about making the extension; once it has
  // fields, the same command asks about deleting it.
  doc_.Windows().EditTextExtension(frame);
  EXPECT_EQ(frames, 0);
  ui_.answer = true;
  doc_.Windows().EditTextExtension(frame);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(doc_.Windows().NextWindowRecordType(), 0);

  SetFields(doc_, 1, {{"kutext", 40}});
  ui_.answer = false;
  doc_.Windows().EditTextExtension(frame);
  // FieldCount refers to the selected record type, so type 1 is selected before each count.
  doc_.SetRecType(1);
  EXPECT_EQ(doc_.FieldCount(), 1);
  ui_.answer = true;
  doc_.Windows().EditTextExtension(frame);
  doc_.SetRecType(1);
  EXPECT_EQ(doc_.FieldCount(), 0);
  doc_.SetRecType(0);
  EXPECT_EQ(ui_.questions.size(), 4u);
  EXPECT_FALSE(doc_.IsModified());
}

}  // namespace
