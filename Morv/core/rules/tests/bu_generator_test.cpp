// The booking and output rule generator on the demo installation: golden sources of data
// rows with reversal and of trigger bodies, the reversal formula, the effective key list,
// the checks it reports, the rules that leave nothing to compile, and the registration
// of output rules only.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Qvtappl/rules/invert_formula.h"
#include "Morv/core/rules/tests/rules_fixture.h"

namespace {

using rulestest::AddData;
using rulestest::AddRow;

// Runs the rule generator over small rules built row by row in memory and checks what it leaves
// behind: the source text, the error list, the compile state and the program image. A test adds
// rows, calls Generate and then reads Source(), Errs() or the document's Compilation(). doc_ is a
// booking rule for application "bk" with its source listing switched on before any Generate; tests
// that need another kind or a clean start for each case build their own document on the same app_.
// Project defines are set on app_ and have to stand before the Generate that is to see them.
class BUGenerator : public rulestest::RulesTest {
 protected:
  BUGenerator() {
    doc_.SetTitle("Regel");
    doc_.SetShortName("bk");
    ListSource(doc_);
  }
  CMorvBUDoc doc_{app_, QVTBUDoc::kBookingRule};
};

TEST(InvertFormula, SwapsTheFourOperatorsAndNothingElse) {
  struct Case {
    const char* formula;
    const char* reversal;
  } const cases[] = {
      {"a = b + c;", "a = b - c;"},
      {"a = a - b;", "a = a + b;"},
      {"a = b;", "a = b;"},                           // a lone term
      {"a = (b + c) * d / 2;", "a = (b - c) / d * 2;"},  // brackets are not looked at
      {"t = \"x-y\";", "t = \"x+y\";"},               // nor quoted texts
      {"", ""},
  };
  // The formula is printed with a failure, since the loop gives the same source position for every
  // case.
  for (const Case& c : cases) EXPECT_EQ(InvertFormula(c.formula), c.reversal) << c.formula;
}

// Rows b and c exist only so that the formula of a finds its operands; having no formula, they get
// no function.
TEST_F(BUGenerator, ADataRowWithAutoReversalGetsBothFunctionsAndItsReversalReplaced) {
  AddRow<CBUGroup>(doc_, "kopf");
  CBUData* a = AddData(doc_, "a", "a = b + c;", "", CBUData::kReversal | CBUData::kAutoReversal);
  a->SetReversalFormula("a = 0;");
  AddData(doc_, "b", "");
  AddData(doc_, "c", "");
  doc_.Generate();
  // The error list opens with the rule's title, so the title line alone means that nothing was
  // reported.
  EXPECT_EQ(Errs(), "Regel\r\n");
  ASSERT_TRUE(doc_.Compilation().IsCompiled());
  EXPECT_FALSE(doc_.Compilation().GetImage().empty());
  // Generate writes the derived formula back into the row: the stored "a = 0;" is replaced, not
  // just passed over for this run.
  EXPECT_EQ(a->GetReversalFormula(), "a = b - c;");
  // Declarations of all functions come ahead of the bodies. The listing ends in a NUL character,
  // which has to be appended as std::string(1, '\0') because a literal would be cut off at it.
  EXPECT_EQ(Source(), std::string(rulestest::kSourceHead) +
                          "// Declarations  for bk\r\n"
                          "FUNCTION VOID a@ONDATA();\r\n"
                          "FUNCTION VOID a@ONSTORNO();\r\n"
                          "// Function Declarations for bk\r\n"
                          "FUNCTION VOID a@ONDATA()\r\n{\r\na = b + c;\r\n};\r\n"
                          "FUNCTION VOID a@ONSTORNO()\r\n{\r\na = b - c;\r\n};\r\n"
                          "\r\n\r\n" + std::string(1, '\0'));
}

// Which flags give the row its reversal function: "Auto-Storno" alone derives it as well
// (the run time reverses such a row), a plain row has none.
TEST_F(BUGenerator, EitherReversalFlagGivesTheRowItsReversalFunction) {
  struct Case {
    std::int32_t flags;
    const char* stored;
    const char* reversal;  // the body of a@ONSTORNO, nullptr for none
  };
  // With kAutoReversal the body is derived from "a = b + c;" and the stored text does not count.
  // With kReversal alone the stored text is the body, and an empty one gives no function. Without
  // either flag a stored text is ignored.
  const Case cases[] = {
      {CBUData::kAutoReversal, "", "a = b - c;"},
      {CBUData::kReversal, "a = 0;", "a = 0;"},
      {CBUData::kReversal, "", nullptr},
      {0, "a = 0;", nullptr},
  };
  for (const Case& c : cases) {
    // A document of its own for each case keeps the rows and flags of one case out of the next.
    CMorvBUDoc doc(app_, QVTBUDoc::kBookingRule);
    doc.SetTitle("Regel");
    doc.SetShortName("bk");
    ListSource(doc);
    AddRow<CBUGroup>(doc, "kopf");
    CBUData* a = AddData(doc, "a", "a = b + c;", "", c.flags);
    a->SetReversalFormula(c.stored);
    AddData(doc, "b", "");
    AddData(doc, "c", "");
    doc.Generate();
    ASSERT_TRUE(doc.Compilation().IsCompiled()) << c.flags;
    const std::string source = Source();
    if (c.reversal == nullptr) {
      // Searching for the suffix alone rules out the declaration as well as the body.
      EXPECT_EQ(source.find("@ONSTORNO"), std::string::npos) << c.flags;
    } else {
      EXPECT_NE(source.find(std::string("FUNCTION VOID a@ONSTORNO()\r\n{\r\n") + c.reversal), std::string::npos)
          << c.flags << source;
    }
  }
}

// The generator looks for RETURN in capitals in the trigger text. Found, the text becomes the body
// as it stands; otherwise "RETURN " is put in front of it, so "n;" turns into "RETURN n;".
TEST_F(BUGenerator, ATriggerWithRETURNIsCopiedAndAnyOtherGetsThePrefix) {
  CMorvBUDoc output(app_, QVTBUDoc::kOutputRule);
  output.SetTitle("Ausgabe");
  output.SetShortName("bk");
  // Both triggers use n, so it has to be declared in the globals, which the source lists ahead of
  // the functions.
  output.SetGlobals("INT n;");
  output.SetCondition("1");
  ListSource(output);
  CPSGroup* group = AddRow<CPSGroup>(output, "gr");
  group->SetTriggerCode(CBUGroup::kSlotGeneral, "n = 1;\r\nRETURN n;");
  group->SetTriggerCode(CBUGroup::kSlotOutput, "return n");
  output.Generate();
  // The condition "1" becomes the body of QVTBU@CONDITION with the same prefix, but without a
  // forward declaration.
  EXPECT_EQ(Source(), std::string(rulestest::kSourceHead) +
                          "// Declarations  for bk\r\n"
                          "// Data Declarations for bk\r\n"
                          "INT n;\r\n"
                          "FUNCTION INT gr@ONGENERAL();\r\n"
                          "FUNCTION INT gr@ONOUTPUT();\r\n"
                          "// Function Declarations for bk\r\n"
                          "FUNCTION INT QVTBU@CONDITION()\r\n{RETURN 1;};\r\n"
                          "FUNCTION INT gr@ONGENERAL()\r\n{\r\nn = 1;\r\nRETURN n;\r\n}\r\n"
                          "FUNCTION INT gr@ONOUTPUT()\r\n{\r\nRETURN return n\r\n}\r\n"
                          "\r\n\r\n" + std::string(1, '\0'));
  // "return" in lower case is no RETURN: the body the prefix made does not compile.
  EXPECT_FALSE(output.Compilation().IsCompiled());

  // The same document is generated again: a failed compile does not stick to it once the trigger
  // is corrected.
  group->SetTriggerCode(CBUGroup::kSlotOutput, "n;");
  output.Generate();
  EXPECT_TRUE(output.Compilation().IsCompiled()) << Errs();
}

// The effective keys are worked out anew from the edited text on each Generate. With X defined the
// first line left is "a,b", without it "c"; the edited text keeps its directives, so the second
// run can still choose the other branch.
TEST_F(BUGenerator, TheKeyListIsTheFirstLineTheDefinesLeave) {
  CBUGroup* group = AddRow<CBUGroup>(doc_, "kopf");
  for (const char* symbol : {"a", "b", "c"}) AddData(doc_, symbol, "");
  group->SetEditedKeys("#ifdef X\r\na,b\r\n#else\r\nc\r\n#endif\r\n");
  app_.Project().SetDefines("#define X\r\n");
  doc_.Generate();
  EXPECT_EQ(group->GetKeys(), "a,b");
  app_.Project().SetDefines("");
  doc_.Generate();
  EXPECT_EQ(group->GetKeys(), "c");
  // Every key of either branch names a data row, so the key check has nothing to add below the
  // title.
  EXPECT_EQ(Errs(), "Regel\r\n");
}

TEST_F(BUGenerator, TheChecksReportIntoTheErrorListAndNothingCompiles) {
  // rows fills an empty document, report is the whole message with its line end, and times is how
  // often it must occur in one Generate. A doubled symbol is reported once for each row that holds
  // it, so three rows give three messages.
  struct Case {
    const char* what;
    std::function<void(CMorvBUDoc&)> rows;
    std::string report;
    int times;
  } const cases[] = {
      {"three rows of one symbol",
       [](CMorvBUDoc& d) {
         AddRow<CBUGroup>(d, "kopf");
         for (int i = 0; i < 3; ++i) AddData(d, "x", "x = 1;");
       },
       "Symbol doppelt : x\r\n", 3},
      {"an unknown reference", [](CMorvBUDoc& d) { AddRow<CBUGroup>(d, "kopf"); AddData(d, "x", "x = 1;", "bkfehlt"); },
       "Symbol nicht gefunden : bkfehlt\r\n", 1},
      {"an unknown key field",
       [](CMorvBUDoc& d) {
         AddRow<CBUGroup>(d, "kopf")->SetEditedKeys("x,fehlt");
         AddData(d, "x", "x = 1;");
       },
       "Schlüsselfeld \"fehlt\" nicht gefunden\r\n", 1},
      {"an unknown table",
       [](CMorvBUDoc& d) {
         AddRow<CBUGroup>(d, "kopf")->SetTargetTables("zz");
         AddData(d, "x", "x = 1;");
       },
       "Tabelle \"zz\" nicht gefunden\r\n", 1},
      {"an item of no kind", [](CMorvBUDoc& d) { d.AddItem(std::make_unique<CBUItem>()); }, "Object ID unbekannt\r\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMorvBUDoc doc(app_, QVTBUDoc::kBookingRule);
    doc.SetShortName("bk");
    c.rows(doc);
    doc.Generate();
    std::string errs = Errs();
    int found = 0;
    // Resuming one character after a hit cannot count a message twice, because each report ends in
    // its only line break and so cannot overlap itself.
    for (std::size_t at = errs.find(c.report); at != std::string::npos; at = errs.find(c.report, at + 1)) ++found;
    EXPECT_EQ(found, c.times) << errs;
    EXPECT_FALSE(doc.Compilation().IsCompiled());
    // The image is checked besides the flag: a rule with a reported error must not leave a program
    // behind.
    EXPECT_TRUE(doc.Compilation().GetImage().empty());
  }
}

// Row x refers to "bknr", which can only be looked up in an opened application. An empty short
// name and a name that cannot be opened give different messages; find() is used because other
// lines may stand around them.
TEST_F(BUGenerator, ARuleWithoutApplicationReportsEveryReference) {
  doc_.SetShortName("");
  AddRow<CBUGroup>(doc_, "kopf");
  AddData(doc_, "x", "x = 1;", "bknr");
  doc_.Generate();
  EXPECT_NE(Errs().find("Keine Anwendung definiert !"), std::string::npos) << Errs();
  doc_.SetShortName("yy");
  doc_.Generate();
  EXPECT_NE(Errs().find("Kann die Anwendung nicht öffnen : yy"), std::string::npos) << Errs();
}

// Only JA is defined, so the condition "NEIN" switches off the group "aus" and the rows after it.
// Were the second "a" still active, it would draw the messages for a doubled symbol and for the
// unknown reference "bkfehlt".
TEST_F(BUGenerator, SwitchedOffRowsAndLabelsProduceNothing) {
  app_.Project().SetDefines("#define JA\r\n");
  AddRow<CBUGroup>(doc_, "kopf");
  AddData(doc_, "a", "a = 1;");
  AddRow<CBUGroup>(doc_, "aus")->SetCondition("NEIN");
  AddData(doc_, "a", "a = 2;", "bkfehlt");  // neither doubled nor checked
  AddRow<CBULabel>(doc_, "titel");
  doc_.Generate();
  EXPECT_EQ(Errs(), "Regel\r\n");
  EXPECT_TRUE(doc_.Compilation().IsCompiled());
  EXPECT_EQ(Source().find("a = 2"), std::string::npos);
  EXPECT_EQ(Source().find("titel"), std::string::npos);
}

TEST_F(BUGenerator, NothingToCompileLeavesTheRuleWithoutProgram) {
  AddRow<CBUGroup>(doc_, "kopf");
  AddData(doc_, "a", "a = 1;");
  doc_.Generate();
  // These two must hold before going on: without a program from the first run, the empty image at
  // the end would prove nothing.
  ASSERT_TRUE(doc_.Compilation().IsCompiled());
  ASSERT_FALSE(doc_.Compilation().GetImage().empty());
  // A reversal formula alone needs no compile.
  CBUData* a = static_cast<CBUData*>(doc_.Item(1));
  a->SetCalc("");
  a->SetReversalFormula("a = 0;");
  // kReversal without kAutoReversal keeps the stored text. With no calculation left in the rule,
  // the second Generate drops the image of the first instead of keeping it.
  a->SetItemFlags(CBUData::kReversal);
  doc_.Generate();
  EXPECT_TRUE(doc_.Compilation().GetImage().empty());
}

// The registration names a program outside the form folder, which the registration
// refuses with a message: the message shows that the text was handed on.
TEST_F(BUGenerator, OnlyOutputRulesHandTheirRegistrationOn) {
  for (const std::int32_t kind : {QVTBUDoc::kBookingRule, QVTBUDoc::kOutputRule}) {
    SCOPED_TRACE(kind);
    CMorvBUDoc doc(app_, kind);
    doc.SetShortName("bk");
    doc.Properties().SetRegistration("6,bk,../BK.PS,27,Ausgabe der Belege");
    EXPECT_EQ(doc.CanRegister(), kind == QVTBUDoc::kOutputRule);
    // ui_ is shared by both passes, so messages of the earlier one must not be counted.
    ui_.errors.clear();
    doc.Generate();
    // One message means that Generate passed the registration on and it was refused; none means
    // that it was held back.
    EXPECT_EQ(ui_.errors.size(), kind == QVTBUDoc::kOutputRule ? 1u : 0u);
  }
  // Update rules have no kind to choose and hand their registration on as well.
  CMorvUPDoc update(app_);
  update.Properties().SetRegistration("6,bk,../BK.UP,21,Belege ändern");
  ui_.errors.clear();
  update.Generate();
  EXPECT_EQ(ui_.errors.size(), 1u);
}

}  // namespace
