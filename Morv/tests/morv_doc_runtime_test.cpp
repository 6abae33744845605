// Across the seam to the run time: a form, an info list and a screen mask over the demo's
// document application "BK", built in code and saved by the designer (generated, compiled
// in memory, stored with their program), are opened as the run time opens them, bound to
// the application opened for the run time, and their functions run: group texts, a
// formula whose value is printed, group changes, sums, hooks and a field's select macro.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/machine/stack_val.h"
#include "Morv/tests/morv_doc_fixture.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_control.h"
#include "platform/draw/recording_dc.h"
#include "Qvtcom/base/c_numbers.h"

namespace {

using morvtest::AddField;
using morvtest::AddGroup;
using morvtest::AddItem;
using morvtest::kAmount;
using morvtest::kNumber;
using morvtest::kText;


// Saves documents built in code, loads them again as run-time documents and executes their
// compiled functions against an opened application. The fixture's constructor opens "BK";
// SaveAndOpen then takes a document through the file and binds the loaded one to that application.
// The tests put values into table fields through Field, call the steps of a print or a mask in
// order, and read the results from items, variables or a recorded page. Trimmed strips the padding
// blanks from a field's text and treats missing data as empty.
std::string Trimmed(const DBFieldBase& field) {
  std::string text = field.GetData() != nullptr ? field.GetData() : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

class MorvDocRuntimeTest : public morvtest::DocFixture {
 protected:
  MorvDocRuntimeTest() {
    app_->Create(9, false);
    app_->SetMode(QVTBaseApp::kModeDocument);
    // A constructor cannot use ASSERT macros, so the result is kept and each test asserts it
    // before doing anything else.
    opened_ = app_->OpenApp("BK", false);
  }

  // Saves the document as the designer does and opens the file as the run time does.
  std::unique_ptr<QVTPrintDoc> SaveAndOpen(CMorvDoc& doc, const char* file) {
    const std::string path = FormFolder() + "/" + file;
    EXPECT_TRUE(doc.SaveAs(path)) << Errs();
    EXPECT_TRUE(doc.Compilation().IsCompiled()) << Errs();
    // The run time gets a new document filled from the file alone, so whatever the tests execute
    // has been through saving and loading.
    auto runtime = std::make_unique<QVTPrintDoc>();
    runtime->SetDesignerDocument(false);
    LoadDocumentFile(*runtime, path.c_str());
    runtime->Initialize(app_.get(), "bk");
    // ASSERT macros need a function returning void, so this one only records the failure; the
    // tests assert the program again before they use it.
    EXPECT_NE(runtime->GetMac(), nullptr);
    return runtime;
  }

  // Returns the application's own field, not a copy. Assigning to it is how the tests play the
  // reading of a record.
  DBFieldBase& Field(const char* table, const char* symbol) {
    std::int32_t index = 0;
    DBFieldBase* field = app_->Files().FindFile(table)->FindSymbol(symbol, 0, &index);
    EXPECT_NE(field, nullptr) << symbol;
    return *field;
  }

  // Hides DocFixture::app_. In this class the name means the run time's application, while NewDoc,
  // a method of the base, still uses the designer's. It is destroyed before the base destructor
  // clears the table map.
  std::unique_ptr<QVTBaseApp> app_ = std::make_unique<QVTBaseApp>();
  bool opened_ = false;
};

TEST_F(MorvDocRuntimeTest, AFormPrintsWithItsScriptsValues) {
  ASSERT_TRUE(opened_);
  auto doc = NewDoc(MorvDocKind::kForm, "bk");
  doc->Hooks().SetHookSource("FUNCTION INT bk@ReportInit()\r\n{\r\nTempString = \"Bericht\";\r\nRETURN 7;\r\n};\r\n");
  // The condition reads the item zzbknr, a text, and converts it: "4711" gives 4711 > 0 and so the
  // 1 expected below.
  doc->formCondition = "STOI(zzbknr) > 0";
  CPrintGroup& head = AddGroup(*doc, kGroupFormHead, "zzkopf", 0, 1000);
  head.SetInitText("PageNumber = PageNumber + 1;");
  AddField(head, "zzbknr", "bknr", 8, kText);
  // There is no reference, so the value comes from the script alone: 21.25 * 2 is 42.50.
  AddField(head, "zzdoppelt", "", 12, kAmount).Binding().SetDataScript("zzdoppelt = bksumme * 2;");
  CPrintGroup& lines = AddGroup(*doc, kGroupPositions, "zzpos", -1000, 500);
  // The change field leads to the condition and data functions and to the global field
  // __zzpos@bkname, all checked after loading.
  lines.GetTextList() = {"bkname"};
  AddField(lines, "zzbetrag", "bpbetrag", 10, kAmount);
  CPrintGroup& foot = AddGroup(*doc, kGroupFormFoot, "zzfuss", -1500, 500);
  // The sum is reset at the end of its group because the foot has a change field; without one the
  // last check of this test would not hold.
  foot.GetTextList() = {"bknr"};
  CPrintData& sum = AddField(foot, "zzsumme", "", 12, kAmount);
  sum.Flags().SetFlag(kItemSumField);
  sum.Settings().SetSumTarget("zzbetrag");
  AddGroup(*doc, kGroupEnd, "zzende", -2000, 200);

  std::unique_ptr<QVTPrintDoc> form = SaveAndOpen(*doc, "BERICHT.FR");
  dvrun::MacMacro* program = form->GetMac();
  ASSERT_NE(program, nullptr);
  CPrintGroup* printedHead = form->FindGroup(kGroupFormHead);
  CPrintGroup* printedLines = form->FindGroup(kGroupPositions);
  CPrintGroup* printedFoot = form->FindGroup(kGroupFormFoot);
  EXPECT_NE(printedHead->Functions().GetInitFunction(), 0u);
  EXPECT_NE(printedLines->Functions().GetDataFunction(), 0u);
  EXPECT_NE(printedLines->Functions().GetConditionFunction(), 0u);
  EXPECT_NE(printedFoot->Functions().GetEndFunction(), 0u);
  EXPECT_NE(form->GetConditionFunction(), 0u);
  ASSERT_NE(form->FindGlobalField("__zzpos@bkname"), nullptr);

  EXPECT_EQ(form->RunHook(DurvoHook::kReportInit), 7);
  EXPECT_EQ(form->GV_TempString(), "Bericht");

  // One page: the head with the formula's value, two position lines summed in the foot.
  Field("bk", "bknr") = "4711";
  Field("bk", "bksumme") = "21.25";
  Field("bk", "bkname") = "Meier";
  printedHead->Init(program);
  // The init text adds 1 to PageNumber, so a second Init of the head would break this check.
  EXPECT_EQ(form->FindVariable("PageNumber")->integer, 1);
  printedHead->CalcFormat(program);
  EXPECT_EQ(program->ExecAt(form->GetConditionFunction())->integer, 1);
  qvtdraw::RecordingDc page(600, 600, true);
  {
    // The cache lives in this block and is destroyed before the page's lines are read.
    GDICache cache(page, form->MapMode());
    printedHead->DrawItems(cache, program);
  }
  std::string printed;
  for (const std::string& line : page.Lines()) printed += line + "\n";
  // The page shows the amount with a decimal comma, while the item's value further down is
  // compared with a point.
  EXPECT_NE(printed.find("42,50"), std::string::npos) << printed;
  EXPECT_NE(printed.find("4711"), std::string::npos) << printed;

  // Init comes while the customer is still "Meier", the value that later changes are measured
  // against.
  printedLines->Init(program);
  printedFoot->Init(program);
  // The group's condition holds while the customer has not changed, which does not yet
  // ask for the group change.
  EXPECT_FALSE(printedLines->IsGroupCondition(program));
  for (const char* amount : {"10.00", "2.50"}) {
    Field("bp", "bpbetrag") = amount;
    printedLines->CalcFormat(program);
    // Calculate adds the current line to the sum, so it runs once for each amount: 10.00 and 2.50
    // make 12.50.
    printedLines->Calculate(program);
  }
  auto* total = form->FindSymbol("zzsumme")->IsCPrintData();
  EXPECT_EQ(Trimmed(total->GetValue()), "12.50");
  Field("bk", "bkname") = "Schulze";
  // The customer is now "Schulze" where Init saw "Meier", so the group change is due. Finish then
  // runs the end function, which clears the sum.
  EXPECT_TRUE(printedLines->IsGroupCondition(program));
  printedFoot->Finish(program);
  // Compared as a number, so the way a zero is written does not matter.
  EXPECT_DOUBLE_EQ(qvtcom::ParseCDouble(Trimmed(total->GetValue()).c_str()), 0.0);
}

TEST_F(MorvDocRuntimeTest, AnInfoListComputesItsColumns) {
  ASSERT_TRUE(opened_);
  auto doc = NewDoc(MorvDocKind::kInfoList);
  doc->OnNewDocument();
  doc->SetShortName("bk");
  doc->GetGroups()[1]->Shift(0, -1000);  // room for the columns
  // OnNewDocument has already made the groups. This first one is the group that is found as
  // kGroupScreenInfo after loading.
  CPrintGroup& info = *doc->GetGroups()[0];
  auto& name = AddItem<CInfoField>(info, "zzname");
  name.Binding().SetReference("bkname");
  auto& label = AddItem<CInfoField>(info, "zzanzeige");
  label.Binding().SetDataScript("zzanzeige = \"Kunde \" + bkname;");
  // Without a reference there is no table field to take length and type from, so they are set
  // here. "Kunde Schulze" needs 13 of the 40 characters.
  label.GetValue().SetLaTy(40, kText);

  std::unique_ptr<QVTPrintDoc> list = SaveAndOpen(*doc, "KUNDEN.BR");
  dvrun::MacMacro* program = list->GetMac();
  ASSERT_NE(program, nullptr);
  // The cast also checks that the item comes back from the file as a CInfoField.
  auto* column = dynamic_cast<CInfoField*>(list->FindSymbol("zzanzeige"));
  ASSERT_NE(column, nullptr);
  EXPECT_NE(column->Binding().GetDataFunction(), 0u);
  for (const char* customer : {"Meier", "Schulze"}) {
    Field("bk", "bkname") = customer;
    // The column is computed anew for each customer; a value kept from "Meier" would fail in the
    // second pass.
    list->FindGroup(kGroupScreenInfo)->CalcFormat(program);
    EXPECT_EQ(Trimmed(column->GetValue()), std::string("Kunde ") + customer);
  }
}

TEST_F(MorvDocRuntimeTest, AMaskBindsItsFieldsAndRunsItsHooks) {
  ASSERT_TRUE(opened_);
  auto doc = NewDoc(MorvDocKind::kMask, "bk");
  doc->Hooks().SetHookSource(
      "FUNCTION INT bk@AfterLoad()\r\n{\r\nTempString = TempString + \"AfterLoad;\";\r\nRETURN 0;\r\n};\r\n");
  CPrintGroup& page = AddGroup(*doc, kGroupScreenPage, "zzseite", 0, 1500);
  AddField(page, "zzbknr", "bknr", 8, kText);
  auto& choice = AddItem<CPrintComboBox>(page, "zzauswahl");
  choice.Binding().SetReference("bkname");
  // Hook and select script both append to TempString, so the final text shows that each ran once
  // and in which order.
  choice.Options().SetSelectScript("TempString = TempString + \"Auswahl;\";");
  choice.Options().SetFillScript("RETURN \"Meier,Schulze\";");
  AddGroup(*doc, kGroupEnd, "zzende", -1500, 200);

  std::unique_ptr<QVTPrintDoc> mask = SaveAndOpen(*doc, "BK2.ms");
  dvrun::MacMacro* program = mask->GetMac();
  ASSERT_NE(program, nullptr);
  auto* combo = dynamic_cast<CPrintComboBox*>(mask->FindSymbol("zzauswahl"));
  ASSERT_NE(combo, nullptr);
  // Comparing addresses proves that the item is linked to the application's own field and not to
  // one with an equal value.
  EXPECT_EQ(combo->Binding().GetLinkedField(), &Field("bk", "bkname"));
  EXPECT_EQ(mask->FindSymbol("zzbknr")->IsCPrintData()->Binding().GetLinkedField(), &Field("bk", "bknr"));
  ASSERT_NE(combo->Options().GetSelectFunction(), 0u);
  ASSERT_NE(combo->Options().GetFillFunction(), 0u);
  EXPECT_TRUE(mask->HookExists(DurvoHook::kAfterLoad));

  EXPECT_EQ(mask->RunHook(DurvoHook::kAfterLoad), 0);
  program->ExecAt(combo->Options().GetSelectFunction());
  EXPECT_EQ(mask->GV_TempString(), "AfterLoad;Auswahl;");
  // The fill function returns a text, so it is run with ExecAtS; the select function above is run
  // for its effect on TempString.
  EXPECT_EQ(program->ExecAtS(combo->Options().GetFillFunction()).GetData(), std::string("Meier,Schulze"));
}

}  // namespace
