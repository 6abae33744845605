// The generated DURVO source of forms, info lists and masks, byte for byte against golden
// files (CR LF lines), and the problems the generation reports: each one a counted error
// in "ERRS", and the document then has no program.
#include <gtest/gtest.h>

#include <string>

#include "Morv/tests/morv_doc_fixture.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_font.h"

namespace {

using morvtest::AddField;
using morvtest::AddGroup;
using morvtest::AddItem;
using morvtest::kAmount;
using morvtest::kNumber;
using morvtest::kText;
using morvtest::Golden;


// Builds small documents in code, generates their source and checks it against golden files or
// against the messages in ERRS. ExpectTail serves the documents that should compile: it compares
// the text behind the flag constants, then the compile state and the program image. The problem
// cases go the other way and want an empty source, no image and a certain message. The last tests
// cover what generation does to the document itself, which is repairing rectangles and switching
// items off. Tests that need table fields use the short name "kd" and the table the fixture
// writes.
class MorvDocGenerateTest : public morvtest::DocFixture {
 protected:
  // Generates and compares the source after the flag constants with the golden file.
  void ExpectTail(CMorvDoc& doc, const char* golden) {
    // Generation has to come first, because the compile state, the image and ERRS read below are
    // its results.
    const std::string tail = SourceTail(doc);
    EXPECT_EQ(tail, Golden(golden)) << golden << "; ERRS:\n" << Errs();
    EXPECT_TRUE(doc.Compilation().IsCompiled()) << Errs();
    EXPECT_FALSE(doc.Compilation().GetImage().empty());
  }
};

TEST_F(MorvDocGenerateTest, TheSourceBeginsWithHeaderSystemVariablesAndFlagConstants) {
  // The record text below uses MITRABATT, so the project's define has to be set before the source
  // is generated.
  app_.Project().SetDefines("#define MITRABATT 1");
  auto doc = NewDoc(MorvDocKind::kForm);
  AddGroup(*doc, kGroupFormHead, "zzkopf").SetRecordText("PageNumber = MITRABATT;");
  const std::string source = GenerateSource(*doc);
  // The preamble ends at the first generated function. If there is none, find returns npos and the
  // whole source is compared, so a failure shows all of it.
  EXPECT_EQ(source.substr(0, source.find("FUNCTION")), Golden("preamble.txt"));
}

TEST_F(MorvDocGenerateTest, GroupFunctionsFromTheirTexts) {
  // No short name is needed here: the record text uses a system variable and no field of an
  // application.
  auto doc = NewDoc(MorvDocKind::kForm);
  AddGroup(*doc, kGroupFormHead, "zzkopf").SetRecordText("PageNumber = 1;");
  ExpectTail(*doc, "record_code.txt");

  // Every text of a group, and an automatic condition without a stored one.
  auto all = NewDoc(MorvDocKind::kForm, "kd");
  CPrintGroup& head = AddGroup(*all, kGroupFormHead, "zzkopf");
  head.SetInitText("TempString = \"a\";");
  // This text ends with CR LF and the init text above does not, so the golden file covers both
  // endings.
  head.SetEndText("TempString = \"b\";\r\n");
  head.Access().SetInvisibleText("PageNumber > 1");
  head.SetDataText("INT zzZaehler;");
  // zzkunde has a change field and no condition script, which is the automatic case; zzfuss below
  // stores a condition and has no change field.
  CPrintGroup& change = AddGroup(*all, kGroupFree, "zzkunde", -1000);
  change.GetTextList().push_back("kdname");
  CPrintGroup& own = AddGroup(*all, kGroupFormFoot, "zzfuss", -2000);
  own.SetConditionScript("PageNumber == 2");
  ExpectTail(*all, "group_texts.txt");
}

TEST_F(MorvDocGenerateTest, ItemFunctions) {
  auto doc = NewDoc(MorvDocKind::kForm, "kd");
  CPrintGroup& group = AddGroup(*doc, kGroupFormHead, "zzkopf");
  AddItem<CPrintBitmap>(group, "zzlogo").SetFileName("LOGO.BMP");
  CPrintBitmap& named = AddItem<CPrintBitmap>(group, "zzbild");
  // This bitmap has both a fixed file name and an assignment made at run time, while zzlogo has
  // the file name alone.
  named.SetFileName("LEER.BMP");
  named.SetDynamicAssignment("TempString");
  AddItem<CPrintTextEx>(group, "zzbrief").SetTextScript("RETURN \"Sehr geehrte Damen\";");
  CPrintText& label = AddItem<CPrintText>(group, "zzlabel");
  label.Look().SetBkColorText("RETURN 0;");
  label.Look().SetTextColorText("RETURN 255;");
  label.Access().SetInvisibleText("PageNumber == 0");
  CPrintData& number = AddField(group, "zzkdnr", "kdnr", 6, kNumber);
  // The script works on top of the reference and assigns to the item's own symbol: a kdnr of 21
  // makes zzkdnr 42.
  number.Binding().SetDataScript("zzkdnr = kdnr * 2;");
  // The reference names the data item zzkdnr, not a table field. A reference to a text item is an
  // error, as the case "reference to a text" shows.
  AddField(group, "zzkopie", "zzkdnr", 6, kNumber);
  ExpectTail(*doc, "items.txt");
}

TEST_F(MorvDocGenerateTest, GroupChangesAndSumFields) {
  auto doc = NewDoc(MorvDocKind::kForm, "kd");
  CPrintGroup& start = AddGroup(*doc, kGroupFree, "zzwechsel");
  start.GetTextList() = {"kdnr", "kdname"};
  start.SetGroupFlags(kGroupStartGroup);
  CPrintGroup& page = AddGroup(*doc, kGroupFree, "zzseite", -1000);
  page.SetGroupFlags(kGroupPageGroup);  // no change fields: nothing generated
  CPrintGroup& both = AddGroup(*doc, kGroupFree, "zzbeide", -2000);
  // The same flag as zzseite, but with a change field, so this group does add to the generated
  // source.
  both.GetTextList() = {"kdnr"};
  both.SetGroupFlags(kGroupPageGroup);
  CPrintGroup& lines = AddGroup(*doc, kGroupPositions, "zzpos", -3000);
  AddField(lines, "zzbetrag", "kdnr", 6, kNumber);
  // A sum is reset at the end of its group when the group has change fields.
  CPrintGroup& foot = AddGroup(*doc, kGroupFormFoot, "zzfuss", -4000);
  foot.GetTextList() = {"kdname"};
  CPrintData& sum = AddField(foot, "zzsumme", "", 10, kNumber);
  // A sum field has an empty reference. The flag makes it a sum, and the target names the item to
  // add up, here one in another group.
  sum.Flags().SetFlag(kItemSumField);
  sum.Settings().SetSumTarget("zzbetrag");
  ExpectTail(*doc, "group_change_sum.txt");
  // One global field is expected for each change field of a group: two for zzwechsel, none for
  // zzseite, one for zzbeide and one for zzfuss.
  ASSERT_EQ(doc->GetGlobalFields().size(), 4u);
  EXPECT_STREQ(doc->GetGlobalFields()[0]->Symbol().GetData(), "__zzwechsel@kdnr");
  // Length and type come from the table definition in the fixture: kdnr is 6 long and kdname, the
  // second field, is a text.
  EXPECT_EQ(doc->GetGlobalFields()[0]->GetLa(), 6);
  EXPECT_EQ(doc->GetGlobalFields()[1]->GetTy(), kText);
}

TEST_F(MorvDocGenerateTest, HooksConditionAndDeclarationsOfTheDocument) {
  auto doc = NewDoc(MorvDocKind::kMask, "kd");
  // The hook below counts in zzAnzahl, so it compiles only if these declarations reach the source
  // as well.
  doc->SetGlobals("INT zzAnzahl;");
  doc->Hooks().SetHookSource("FUNCTION INT kd@AfterLoad()\r\n{\r\nzzAnzahl = zzAnzahl + 1;\r\nRETURN 0;\r\n};");
  doc->formCondition = "PageNumber < 3";
  AddGroup(*doc, kGroupScreenPage, "zzseite");
  ExpectTail(*doc, "hooks_condition.txt");
  // The hook list is filled from the source text: the name found is the document's short name, an
  // @ sign and the hook.
  ASSERT_EQ(doc->Hooks().GetHooks().size(), 1u);
  EXPECT_EQ(doc->Hooks().GetHooks()[0].function, "kd@AfterLoad");
}

// Problems are reported as counted errors and keep the document from compiling.
TEST_F(MorvDocGenerateTest, ReportedProblemsLeaveTheDocumentWithoutProgram) {
  const struct Case {
    const char* name;
    void (*build)(CMorvDoc&);
    const char* line;  // the reported text, or null for none
  } cases[] = {
      {"duplicate symbol",
       [](CMorvDoc& doc) {
         // Both items are valid by themselves; the second use of the symbol is the problem.
         CPrintGroup& group = AddGroup(doc, kGroupFormHead, "zzkopf");
         AddItem<CPrintText>(group, "x");
         AddItem<CPrintText>(group, "x");
       },
       "Symbol doppelt : x"},
      {"sum of a text",
       [](CMorvDoc& doc) {
         // The target exists but is a text item, unlike the next case, where no item has the
         // symbol at all.
         CPrintGroup& group = AddGroup(doc, kGroupFormHead, "zzkopf");
         AddItem<CPrintText>(group, "zztext");
         CPrintData& sum = AddField(group, "zzsumme", "", 10, kNumber);
         sum.Flags().SetFlag(kItemSumField);
         sum.Settings().SetSumTarget("zztext");
       },
       "Summenfeld falscher Typ : zztext"},
      {"sum of nothing",
       [](CMorvDoc& doc) {
         CPrintData& sum = AddField(AddGroup(doc, kGroupFormHead, "zzkopf"), "zzsumme", "", 10, kNumber);
         sum.Flags().SetFlag(kItemSumField);
         sum.Settings().SetSumTarget("zzweg");
       },
       "Summenfeld mit falschem Verweis : zzweg"},
      {"sort fields", [](CMorvDoc& doc) { doc.sortField = "kdnr+zz+kdname"; }, "Symbol nicht gefunden : zz"},
      {"unknown field",
       [](CMorvDoc& doc) { AddField(AddGroup(doc, kGroupFormHead, "zzkopf"), "zzfeld", "kdort", 6, kText); },
       "Symbol nicht gefunden : kdort"},
      {"reference to a text",
       [](CMorvDoc& doc) {
         CPrintGroup& group = AddGroup(doc, kGroupFormHead, "zzkopf");
         AddItem<CPrintText>(group, "zztext");
         AddField(group, "zzfeld", "zztext", 6, kText);
       },
       "Verweis kein Datenfeld : zztext"},
      {"function field",
       [](CMorvDoc& doc) {
         // The reference kdnr is valid, so the function field zzco is left as the reason for the
         // message.
         AddField(AddGroup(doc, kGroupFormHead, "zzkopf"), "zzfeld", "kdnr", 6, kText).Settings().SetFunctionField("zzco");
       },
       "CoFeld Symbol nicht gefunden : zzco"},
      {"symbol pair", [](CMorvDoc& doc) { doc.extraText = "zzeins,zzzwei"; }, "Symbol nicht gefunden : zzeins,zzzwei"},
      {"no application",
       [](CMorvDoc& doc) {
         // An empty short name alone still compiles, as in GroupFunctionsFromTheirTexts. It
         // becomes an error here because the query field has to be looked up in an application.
         doc.SetShortName("");
         doc.monthQueryField = "kdnr";
       },
       "Keine Anwendung definiert !"},
      {"missing application", [](CMorvDoc& doc) { doc.SetShortName("xy"); }, "Kann die Anwendung nicht"},
  };
  for (const Case& c : cases) {
    // Each case starts from a new document with a valid application, so that its build function
    // adds the one problem under test.
    auto doc = NewDoc(MorvDocKind::kForm, "kd");
    c.build(*doc);
    // GenerateSource removes the old listing first, so an empty text means that this document was
    // not compiled.
    EXPECT_EQ(GenerateSource(*doc), "") << c.name;
    EXPECT_FALSE(doc->Compilation().IsCompiled()) << c.name;
    EXPECT_TRUE(doc->Compilation().GetImage().empty()) << c.name;
    const std::string errs = Errs();
    EXPECT_NE(errs.find(c.line), std::string::npos) << c.name << ":\n" << errs;
    if (std::string(c.name) == "sort fields") {
      // Of kdnr+zz+kdname only zz is unknown. The shortened text ends in "kd" and so would match a
      // message about either of the two valid fields.
      EXPECT_EQ(errs.find("Symbol nicht gefunden : kd"), std::string::npos) << errs;
    }
  }
}

// The repair is noted, not counted: the program is made from the repaired document at once.
TEST_F(MorvDocGenerateTest, RepairedItemsAreNotedAndCompiledAtOnce) {
  auto doc = NewDoc(MorvDocKind::kForm, "kd");
  CPrintGroup& group = AddGroup(*doc, kGroupFormHead, "zzkopf");
  CPrintText& text = AddItem<CPrintText>(group, "zztext");
  // Left and right are swapped: 1900 comes before 100. The repair is expected to exchange them and
  // keep the vertical values.
  text.Frame().SetRect({1900, -300, 100, -100});
  CPrintText& outside = AddItem<CPrintText>(group, "zzdraussen");
  const CRect bounds = group.GetBounds();
  // With the default band {0, -1000, 8000, 0} the bottom is 0, so the item gets {100, 100, 900,
  // 300} and lies wholly outside its group.
  outside.Frame().SetRect({bounds.left + 100, bounds.bottom + 100, bounds.left + 900, bounds.bottom + 300});
  EXPECT_NE(GenerateSource(*doc), "");
  EXPECT_TRUE(doc->Compilation().IsCompiled()) << Errs();
  EXPECT_NE(Errs().find("Rechteck normalisiert : zzkopf:zztext"), std::string::npos) << Errs();
  EXPECT_NE(Errs().find("Position angepasst : zzkopf:zzdraussen"), std::string::npos) << Errs();
  EXPECT_EQ(Errs().find("error"), std::string::npos) << Errs();
  // The repair changes the item in the document and not a copy made for generating, so the
  // reference taken above sees the new rectangle.
  EXPECT_EQ(text.Frame().GetBounds(), (CRect{100, -300, 1900, -100}));
}

TEST_F(MorvDocGenerateTest, AnExcludedItemProducesNothing) {
  app_.Project().SetDefines("#define MITLOGO 1");
  auto doc = NewDoc(MorvDocKind::kForm, "kd");
  CPrintGroup& group = AddGroup(*doc, kGroupFormHead, "zzkopf");
  group.SetRecordText("PageNumber = 1;");
  CPrintBitmap& logo = AddItem<CPrintBitmap>(group, "zzlogo");
  // MITLOGO is defined by the project, so this item stays in. OHNEFELD below is not defined, which
  // switches its item off.
  logo.Access().SetConditionText("MITLOGO");
  CPrintData& off = AddField(group, "zzweg", "kdgibtsnicht", 6, kText);  // would be reported
  off.Access().SetConditionText("OHNEFELD");
  off.Binding().SetDataScript("zzweg = 1;");
  const std::string tail = SourceTail(*doc);
  EXPECT_NE(tail.find("zzlogo@BITMAPNAME"), std::string::npos) << Errs();
  // Neither the field nor its script may leave a trace. The unknown reference kdgibtsnicht must
  // not stop the compile either, which the last check confirms.
  EXPECT_EQ(tail.find("zzweg"), std::string::npos) << tail;
  EXPECT_TRUE(off.Flags().Is(kItemSwitchedOff));
  EXPECT_TRUE(doc->Compilation().IsCompiled()) << Errs();
}

}  // namespace
