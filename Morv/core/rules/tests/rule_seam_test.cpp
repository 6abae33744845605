// Across the seam: a booking, an output and an update rule made here over the demo's
// document application "bk" are saved as ".bu", ".ps" and ".up" with their compiled
// programs; the run time's documents load the files, bind every generated function to
// the application opened as the runtime program opens it, and run over three records of
// the demo: the booking adds to the total and its reversal takes it off again, the
// output writes a line per record, the update changes the records.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/rules/tests/rules_fixture.h"
#include "examples/demo_installation/document_layouts.h"
#include "examples/demo_installation/table_layouts.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"

namespace {

using rulestest::AddRow;

// Takes three rules from the designer's classes to those of the run time, with nothing but the
// saved files passing between them. The fixture opens the demo application and writes three heads;
// the test then saves each rule from a designer document that ends with its block, loads it into a
// run-time document and runs it over the heads. The three arrays belong together by index. The
// order matters, because all rules work on the same records: the booking has to be taken back
// before the totals match again, and the update comes last since it overwrites the names the
// output lines expect.
constexpr const char* kNumbers[] = {"B0001", "B0002", "B0003"};
constexpr const char* kNames[] = {"Meier", "Schulze", "Becker"};
constexpr const char* kTotals[] = {"1.00", "20.50", "300.00"};

// "$DEFAULT" together with the reference lets the row take its type and length from the
// application's field. The row is returned so that the caller can add flags or an output number.
template <typename Item>
Item* AddValue(QVTBUDoc& doc, const char* symbol, const char* reference, const char* formula) {
  Item* item = AddRow<Item>(doc, symbol);
  item->SetVerweis(reference);
  item->SetCalc(formula);
  item->SetTypeName("$DEFAULT");
  return item;
}

// A field that was not found or holds no data reads as an empty text, so a comparison fails
// instead of crashing.
std::string Text(const DBFieldBase* field) { return field != nullptr && field->GetData() != nullptr ? field->GetData() : ""; }

// A text of blanks only is emptied by the first erase; the second then finds npos, and npos + 1 is
// 0, which is a valid start in an empty string.
std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class RuleSeam : public rulestest::RulesTest {
 protected:
  // The table cache is a setting of the whole process, so its old size is kept and put back in the
  // destructor.
  RuleSeam() : capacity_(GetTableCache()) {
    SetTableCache(0);
    // The heads here are keyed "B0001": the demo's invoice number, a whole number, becomes text.
    demo::TableLayout heads = demo::DocumentHeadLayout();
    heads.columns[0].type = 8;
    demo::WriteTableDefinition(heads, dir_.path() + "/Formular/");
  }
  ~RuleSeam() override {
    // The application is closed while the cache is still off; only then does the old capacity
    // return.
    application_.reset();
    SetTableCache(capacity_);
  }

  // The application as the runtime program opens it.
  void OpenRunTimeApplication() {
    // Masks and tables kept from an earlier opening are dropped, so the definition written by the
    // constructor is the one in use.
    ClearQVTMaskCache();
    ClearDBMap();
    application_ = std::make_unique<QVTBaseApp>();
    application_->Create(9, false);
    application_->SetMode(QVTBaseApp::kModeDocument);
    ASSERT_TRUE(application_->OpenApp("BK", false));
  }

  void WriteHeads() {
    QVTMask* main = application_->Files().MaskAt(1);
    for (int i = 0; i < 3; ++i) {
      // Clears the mask, so that nothing of the head before is carried into the new record.
      main->Invalidate();
      *main->FieldLink("bknr") = kNumbers[i];
      *main->FieldLink("bkname") = kNames[i];
      *main->FieldLink("bksumme") = kTotals[i];
      ASSERT_EQ(main->Write(), 0);
      // Gives up the lock on the record just written before the next one is filled in.
      main->UnLockCurrent();
    }
  }

  // The head of that number read into the main mask; the field's text, blanks trimmed.
  std::string Head(const char* number, const char* field) {
    // Besides returning the text, a successful call leaves the main mask standing on that record;
    // the output run below relies on this position.
    QVTMask* main = application_->Files().MaskAt(1);
    std::vector<char> key(129, '\0');
    std::snprintf(key.data(), key.size(), "%s", number);
    main->Invalidate();
    // "(none)" tells a missing record from a field that is merely empty.
    if (main->Read(1, key.data(), 0) != 0) return "(none)";
    main->UnLockCurrent();
    return Trimmed(Text(main->FieldLink(field)));
  }

  template <typename Doc>
  void LoadRunTime(Doc& doc, const std::string& path) {
    // The designer mode is switched off before loading, and Initialize comes last because it binds
    // the loaded rows and program to the opened application.
    doc.SetDesignerDocument(false);
    LoadDocumentFile(doc, path.c_str());
    doc.Initialize(application_.get());
  }

  FatalErrorCatcher fatal_;
  std::int32_t capacity_;
  std::unique_ptr<QVTBaseApp> application_;
};

TEST_F(RuleSeam, RulesMadeHereRunOverTheDemoApplication) {
  OpenRunTimeApplication();
  WriteHeads();

  // ---- the designer ----
  const std::string booking = dir_.File("Formular/BUCHUNG.BU");
  {
    CMorvBUDoc doc(app_, CMorvBUDoc::KindOfTemplate(booking));
    doc.SetTitle("Buchung");
    doc.SetShortName("bk");
    doc.SetCondition("1");
    CBUGroup* group = AddRow<CBUGroup>(doc, "kopf");
    group->SetTargetTables("bk");
    group->SetEditedKeys("nr");
    // A trigger without RETURN gets the prefix, so this one returns 0.
    group->SetTriggerCode(CBUGroup::kSlotCalculate, "0;");
    // No formula here: the row only carries the key, which the run sets before each read.
    AddValue<CBUData>(doc, "nr", "bknr", "");
    CBUData* summe = AddValue<CBUData>(doc, "summe", "bksumme", "summe = summe + 10;");
    // The reversal is derived from the formula as "summe = summe - 10;".
    summe->SetItemFlags(CBUData::kReversal | CBUData::kAutoReversal);
    doc.TestGenerate();
    EXPECT_TRUE(ui_.errors.empty());
    EXPECT_EQ(summe->GetValue().GetLa(), 12);  // the shape of "bksumme"
    ASSERT_TRUE(doc.SaveAs(booking));
    ASSERT_TRUE(doc.Compilation().IsCompiled()) << Errs();
  }
  const std::string output = dir_.File("Formular/AUSGABE.PS");
  {
    CMorvBUDoc doc(app_, CMorvBUDoc::KindOfTemplate(output));
    doc.SetTitle("Ausgabe");
    doc.SetShortName("bk");
    CPSGroup* group = AddRow<CPSGroup>(doc, "aus");
    group->SetTargetTables("bk");
    group->SetTriggerCode(CBUGroup::kSlotOutput, "1;");
    AddValue<CPSData>(doc, "onr", "bknr", "")->SetOutputNumber(1);
    // kLineEnd is the output number that also ends the line; it shows up as 996 in the written
    // text.
    AddValue<CPSData>(doc, "oname", "bkname", "oname = \"Kunde \" + bkname;")->SetOutputNumber(CPSData::kLineEnd);
    // An empty list means that both references were found in "bk".
    EXPECT_TRUE(doc.AdjustDataTypes().empty());
    ASSERT_TRUE(doc.SaveAs(output));
    ASSERT_TRUE(doc.Compilation().IsCompiled()) << Errs();
  }
  const std::string update = dir_.File("Formular/AENDERN.UP");
  {
    CMorvUPDoc doc(app_);
    doc.SetTitle("Aendern");
    doc.SetShortName("bk");
    doc.SetCondition("1");
    AddRow<CUPGroup>(doc, "alle");
    // The formula assigns to the application's field directly, so the row needs no reference or
    // type.
    AddRow<CUPData>(doc, "name", "bkname = \"Neu \" + bknr;");
    ASSERT_TRUE(doc.SaveAs(update));
    ASSERT_TRUE(doc.Compilation().IsCompiled()) << Errs();
  }

  // ---- the run time ----
  QVTBUDoc rule;
  LoadRunTime(rule, booking);
  ASSERT_EQ(rule.Groups().size(), 1u);
  CBUGroup* group = rule.Groups()[0];
  auto* summe = static_cast<CBUData*>(rule.FindSymbol("summe"));
  // An entry other than 0 means that the generated function was found in the loaded program under
  // the name the run time looks for.
  EXPECT_NE(rule.ConditionEntry(), 0u);
  EXPECT_NE(group->TriggerEntry(CBUGroup::kSlotCalculate), 0u);
  EXPECT_NE(summe->DataEntry(), 0u);
  EXPECT_NE(summe->ReversalEntry(), 0u);
  // The very same mask, not a copy: what the group writes is what Head reads back.
  EXPECT_EQ(group->TargetMask(), application_->Files().MaskAt(1));
  const auto book = [&](bool reversal) {
    for (const char* number : kNumbers) {
      static_cast<CBUData*>(rule.FindSymbol("nr"))->GetValue() = number;
      ASSERT_EQ(group->Read(rule.GetMac(), 0), kBUDone);
      ASSERT_EQ(group->LastReadResult(), 0) << number;
      // The order is fixed: the record's values go into the rows, the formula works on the rows,
      // and CopyDataBack returns them to the mask before it is written. Release comes last and
      // frees the record for the next pass.
      group->CopyData();
      group->Calculate(rule.GetMac(), reversal);
      group->CopyDataBack();
      group->Write();
      group->Release();
    }
  };
  book(false);
  // 1.00 + 10 gives 11.00; the reversal below brings it back to 1.00.
  EXPECT_EQ(Head("B0001", "bksumme"), "11.00");
  EXPECT_EQ(Head("B0002", "bksumme"), "30.50");
  EXPECT_EQ(Head("B0003", "bksumme"), "310.00");
  book(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Head(kNumbers[i], "bksumme"), kTotals[i]);

  QVTBUDoc lines;
  LoadRunTime(lines, output);
  ASSERT_EQ(lines.Groups().size(), 1u);
  auto* out = static_cast<CPSGroup*>(lines.Groups()[0]);
  EXPECT_NE(out->TriggerEntry(CBUGroup::kSlotOutput), 0u);
  EXPECT_NE(static_cast<CPSData*>(lines.FindSymbol("oname"))->DataEntry(), 0u);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  for (const char* number : kNumbers) {
    // Output groups have no key items: the run reads them at the record's position.
    ASSERT_NE(Head(number, "bknr"), "(none)");
    ASSERT_EQ(out->Read(lines.GetMac(), application_->Files().MaskAt(1)->GetCurrent()), kBUDone);
    ASSERT_EQ(out->LastReadResult(), 0) << number;
    out->CopyData();
    out->Calculate(lines.GetMac(), false);
    out->Output(file);
    out->Release();
  }
  // Switching from writing to reading on one stream needs a reposition in between.
  std::rewind(file);
  std::string written;
  // ch is an int so that EOF stays distinct from a byte of value 0xFF.
  for (int ch; (ch = std::fgetc(file)) != EOF;) written.push_back(static_cast<char>(ch));
  std::fclose(file);
  std::string expected;
  for (int i = 0; i < 3; ++i) {
    char line[128];
    // Each value is preceded by its output number, length and type, three places each, and is
    // padded to its length. For the first head that is 1, 8, 8 and "B0001" with three blanks, then
    // 996, 30, 8 and "Kunde Meier" filled up to 30.
    std::snprintf(line, sizeof line, "  1  8  8%-8s996 30  8%-30s\r\n", kNumbers[i], ("Kunde " + std::string(kNames[i])).c_str());
    expected += line;
  }
  EXPECT_EQ(written, expected);

  QVTUPDoc change;
  LoadRunTime(change, update);
  EXPECT_NE(change.ConditionEntry(), 0u);
  auto* name = static_cast<CUPData*>(change.FindSymbol("name"));
  ASSERT_NE(name->DataEntry(), 0u);
  QVTMask* main = application_->Files().MaskAt(1);
  for (const char* number : kNumbers) {
    std::vector<char> key(129, '\0');
    std::snprintf(key.data(), key.size(), "%s", number);
    main->Invalidate();
    ASSERT_EQ(main->Read(1, key.data(), 0), 0);
    // The function sets "bkname" in the mask's current record, so reading comes before it and
    // Write after it; B0001 ends up as "Neu B0001".
    name->Calculate(change.GetMac(), 0);
    ASSERT_EQ(main->Write(), 0);
    main->UnLockCurrent();
  }
  for (const char* number : kNumbers) EXPECT_EQ(Head(number, "bkname"), std::string("Neu ") + number);
}

}  // namespace
