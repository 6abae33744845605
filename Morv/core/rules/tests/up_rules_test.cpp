// The update rule document and its generator: golden source of two data rows one of which
// is empty, symbols used twice left to the compiler, a rule of groups and labels without
// program, conditions handed on by groups, new rows, search, clipboard rows and the
// base's comparison message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Morv/core/rules/tests/rules_fixture.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"

namespace {

using rulestest::AddRow;

// The document is built over the base fixture's app_ and asks for the generated source without
// line numbers, so a test can compare the text in GEN.DV byte for byte.
class UPRules : public rulestest::RulesTest {
 protected:
  UPRules() {
    doc_.SetTitle("Aenderung");
    doc_.SetShortName("bk");
    ListSource(doc_);
  }
  CMorvUPDoc doc_{app_};
};

TEST_F(UPRules, OnlyDataRowsWithAFormulaBecomeFunctions) {
  AddRow<CUPGroup>(doc_, "alle");
  AddRow<CUPData>(doc_, "name", "bkname = \"Neu\";");
  AddRow<CUPData>(doc_, "leer");
  doc_.SetCondition("1");
  doc_.Generate();
  // Generate reports the title before it does anything else, so a list holding the title alone
  // means that no error followed.
  EXPECT_EQ(Errs(), "Aenderung\r\n");
  ASSERT_TRUE(doc_.Compilation().IsCompiled());
  EXPECT_FALSE(doc_.Compilation().GetImage().empty());
  // Prototypes come before all functions, and the condition's function before those of the rows.
  // "leer" has an empty formula and "alle" is a group, so neither leaves a trace. The closing NUL
  // is added as a counted string, because inside a literal it would end the text.
  EXPECT_EQ(Source(), std::string(rulestest::kSourceHead) +
                          "// Declarations  for bk\r\n"
                          "FUNCTION VOID name@ONDATA();\r\n"
                          "// Function Declarations for bk\r\n"
                          "FUNCTION INT QVTUP@CONDITION()\r\n{RETURN 1;};\r\n"
                          "FUNCTION VOID name@ONDATA()\r\n{\r\nbkname = \"Neu\";\r\n};\r\n"
                          "\r\n\r\n" + std::string(1, '\0'));
}

TEST_F(UPRules, RowsOfOneSymbolAreNotReportedByTheGenerator) {
  AddRow<CUPData>(doc_, "x", "bkname = \"a\";");
  AddRow<CUPData>(doc_, "x", "bkname = \"b\";");
  doc_.Generate();
  const std::string errs = Errs();
  EXPECT_EQ(errs.find("Symbol doppelt"), std::string::npos) << errs;
  const std::string source = Source();
  EXPECT_NE(source.find("bkname = \"a\""), std::string::npos);
  EXPECT_NE(source.find("bkname = \"b\""), std::string::npos);
}

// A finished image is put into the second document first. Without it the image would be empty from
// the start, and the test could not show that Generate drops an old program when no row writes
// code.
TEST_F(UPRules, GroupsAndLabelsAloneLeaveTheRuleWithoutProgram) {
  AddRow<CUPData>(doc_, "name", "bkname = \"Neu\";");
  doc_.Generate();
  ASSERT_FALSE(doc_.Compilation().GetImage().empty());
  CMorvUPDoc bare(app_);
  bare.SetShortName("bk");
  bare.Compilation().SetImage(doc_.Compilation().GetImage());
  AddRow<CUPGroup>(bare, "alle");
  AddRow<CUPLabel>(bare, "titel");
  AddRow<CUPData>(bare, "leer");
  bare.Generate();
  EXPECT_TRUE(bare.Compilation().GetImage().empty());
  // Having no program still counts as compiled, so callers that need one must look at the image
  // too.
  EXPECT_TRUE(bare.Compilation().IsCompiled());
}

TEST_F(UPRules, ConditionsNewRowsAndSearch) {
  // Only JA is defined, so group "aus" with the condition NEIN switches off row 1 below it. Group
  // "an" at row 2 has no condition and ends that, which leaves "summe" at row 3 switched on.
  app_.Project().SetDefines("#define JA\r\n");
  AddRow<CUPGroup>(doc_, "aus")->SetCondition("NEIN");
  AddRow<CUPData>(doc_, "name", "bkname = \"Neu\";");
  AddRow<CUPGroup>(doc_, "an");
  AddRow<CUPData>(doc_, "summe", "bksumme = 0;");
  doc_.ApplyIfDefs();
  EXPECT_TRUE(doc_.GetGridDisabled(kColumnSymbol, 1));
  EXPECT_FALSE(doc_.GetGridDisabled(kColumnSymbol, 3));
  EXPECT_EQ(doc_.GetGridData(kColumnRowNumber, 3), "3");
  EXPECT_EQ(doc_.GetGridData(kColumnObjectKind, 3), "2");
  doc_.SetGridData(kColumnLabel, 3, "Summe leeren");
  EXPECT_EQ(doc_.GetGridData(kColumnLabel, 3), "Summe leeren");
  doc_.Generate();
  EXPECT_EQ(Source().find("name@ONDATA"), std::string::npos);

  // Both groups go in before row 0, so the newer one stands first. It gets the number because
  // "bugroup" is already taken by the older one, now at row 1.
  EXPECT_EQ(doc_.NewGroup(0), 0);
  EXPECT_EQ(doc_.NewGroup(0), 0);
  EXPECT_EQ(doc_.GetGridData(kColumnSymbol, 0), "bugroup1");
  EXPECT_EQ(doc_.GetGridData(kColumnSymbol, 1), "bugroup");
  // Data rows keep the class's symbol, twice if so.
  doc_.NewDataRow(9);
  // Row 9 lies past the end, so the rows are appended: four rows and two new groups fill 0 to 5,
  // the data rows become 6 and 7.
  doc_.NewDataRow(9);
  EXPECT_EQ(doc_.GetGridData(kColumnSymbol, 6), "updata");
  EXPECT_EQ(doc_.GetGridData(kColumnSymbol, 7), "updata");

  doc_.Properties().SetRegistration("6,bk,BK.UP,21,summe");
  CSearchDoc search(kSearchSymbols | kSearchRegistration, "summe");
  doc_.Search(search);
  // "summe" moved from row 3 to row 5 behind the two new groups. The second hit of the total is in
  // the registration text, which has no row to mark.
  EXPECT_EQ(doc_.Marks().SearchHits(), (std::vector<int>{5}));
  EXPECT_EQ(doc_.Marks().SearchHitTotal(), 2);

  CMorvUPDoc other(app_);
  doc_.CompareWithFile(&other);
  EXPECT_TRUE(other.Marks().RowMarks().empty());
  ASSERT_EQ(ui_.errors.size(), 1u);
  EXPECT_EQ(ui_.errors[0], "Sorry, keine Vergleichsfunktion f\xFCr diesen Dokumententyp");
}

// The clipboard of update rules takes update rows only: a booking row, which the booking
// rules' clipboard takes, is refused here.
TEST_F(UPRules, UpdateRowsGoThroughTheClipboardAndBookingRowsAreRefused) {
  AddRow<CUPGroup>(doc_, "kopf");
  AddRow<CUPData>(doc_, "summe", "bksumme = 0;");
  QVTMemFile clip;
  {
    // The block ends the writer before a reader is opened over the same memory file.
    persistent_QVTMemFile out(clip);
    doc_.CopyRow(1, out);
  }
  {
    persistent_QVTMemFile in(clip);
    ASSERT_TRUE(doc_.PasteRow(0, in));
  }
  ASSERT_EQ(doc_.GetGridRowCount(), 3);
  EXPECT_EQ(doc_.GetGridData(kColumnSymbol, 0), "summe");
  EXPECT_EQ(doc_.GetGridData(kColumnFormula, 0), "bksumme = 0;");

  QVTMemFile foreign;
  {
    persistent_QVTMemFile out(foreign);
    CBUData booking;
    booking.flush(out);
  }
  // Adding and pasting rows came before, so the flag is cleared here; otherwise it could not show
  // that the refused paste leaves the document unmodified.
  doc_.SetModifiedFlag(false);
  persistent_QVTMemFile in(foreign);
  EXPECT_FALSE(doc_.PasteRow(0, in));
  EXPECT_EQ(doc_.GetGridRowCount(), 3);
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_EQ(ui_.errors, (std::vector<CString>{"Cannot retrieve Clipboard data"}));
}

}  // namespace
