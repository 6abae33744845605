// The row sheets of the rule windows, opened through the row's "&Eigenschaften": the pages
// a row gets, the bits each page owns, the rebuilt Auto-Storno reversal, and refused
// numbers that leave the row as it was.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>
#include <vector>

#include "Morv/core/rules/tests/rules_fixture.h"
#include "Morv/ui/grid/morv_bu_view.h"
#include "Morv/ui/grid/morv_up_view.h"
#include "Morv/ui/grid/tests/sheet_driver.h"
#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/rule_pages.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_type_names.h"
#include "Qvtappl/rules/bu_items.h"
#include "Qvtappl/rules/up_items.h"
#include "platform/window/testing/gui_app.h"

namespace {

using gridtest::Control;
using gridtest::OpenRowSheet;

// Opens the property sheet of a single grid row and checks what the edits leave in the row object.
// Each test adds rows to its own document, keeps the pointer to the row, selects it through
// MakeView and changes controls in a callback while the sheet is open. The kept pointer is read
// after closing, so the sheet must write into the existing row and not replace it. A refused sheet
// must leave both row and document untouched.
class RuleSheetTest : public appdoctest::AppDocTest {
 protected:
  RuleSheetTest() { qvtwin::testing::EnsureGuiApplication(); }
  // Selects the row last, after InitialUpdate. OpenRowSheet receives no row number, so this
  // selection decides which row's sheet opens.
  template <class View, class Doc>
  static std::unique_ptr<View> MakeView(Doc& doc, int selectedRow) {
    auto view = std::make_unique<View>(doc);
    view->InitialUpdate();
    view->Grid()->AddSel(selectedRow, -1);
    return view;
  }
};

TEST_F(RuleSheetTest, ABookingGroupGetsOneConditionPagePerKnownTrigger) {
  CMorvBUDoc doc(app_, QVTBUDoc::kBookingRule);
  CBUGroup* group = rulestest::AddRow<CBUGroup>(doc, "kopf");
  group->SetGroupFlags(0x201);  // "Start" and a bit above the page's byte
  // All triggers start switched off, so the condition text below is locked until its box is
  // ticked.
  for (int slot = 0; slot < CBUGroup::kSlots; ++slot) group->SetTriggerOn(slot, false);
  auto view = MakeView<morvui::CMorvBUView>(doc, 0);

  std::vector<QString> expected = {"CBUGroupPage"};
  int firstSlot = -1;
  for (int slot = 0; slot < CBUGroup::kSlots; ++slot) {
    // An index of -1 marks a slot without a known trigger, which gets no page. Page names carry
    // the slot number, so with slots 0 and 2 known they would end in _0 and _2.
    if (doc.GetIndex(slot) == -1) continue;
    expected.push_back(QStringLiteral("CBUGroupPage2_%1").arg(slot));
    if (firstSlot < 0) firstSlot = slot;
  }
  expected.push_back("CCommentPropPage");
  ASSERT_GE(firstSlot, 0);
  // With every trigger known there would be kSlots + 2 pages, counting the group page and the
  // comment page. Fewer proves that the skipping was really exercised.
  ASSERT_LT(expected.size(), static_cast<std::size_t>(CBUGroup::kSlots + 2));  // some trigger is unknown

  const gridtest::SheetRun run = OpenRowSheet(*view, [&](QDialog& sheet) {
    const QString trigger = QStringLiteral("CBUGroupPage2_%1").arg(firstSlot);
    EXPECT_EQ(Control<QLabel>(sheet, trigger, "label")->text(),
              morvpages::ToQ(doc.TriggerName(doc.GetIndex(firstSlot))));
    Control<QLineEdit>(sheet, "CBUGroupPage", "symbol")->setText("kopf2");
    Control<QCheckBox>(sheet, "start")->setChecked(false);
    Control<QCheckBox>(sheet, "end")->setChecked(true);
    auto* conditionOn = Control<QCheckBox>(sheet, trigger, "conditionOn");
    auto* condition = Control<QPlainTextEdit>(sheet, trigger, "condition");
    EXPECT_FALSE(condition->isEnabled());
    conditionOn->setChecked(true);
    EXPECT_TRUE(condition->isEnabled());
    condition->setPlainText("KEINE");
    qvtwin::testing::SaveScreenshot(sheet, "morv_booking_group_sheet");
  });
  // The caption keeps the symbol the row had on opening, although the callback renames it to
  // kopf2.
  EXPECT_EQ(run.caption, "Eigenschaften für kopf");
  EXPECT_EQ(run.pages, expected);
  ASSERT_TRUE(run.confirmed);
  EXPECT_EQ(group->GetSymbol(), "kopf2");
  // From 0x201, clearing "start" removes 0x001 and setting "end" adds 0x008. The 0x200 above the
  // page's byte must survive, which gives 0x208.
  EXPECT_EQ(group->GetGroupFlags(), 0x208);
  EXPECT_TRUE(group->IsTriggerOn(firstSlot));
  EXPECT_EQ(group->GetTriggerCode(firstSlot), "KEINE");
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(RuleSheetTest, AnOutputGroupPageOwnsOnlyItsThreeBits) {
  struct Case {
    bool keepBaseEnd;
    std::int32_t after;
  };
  for (const Case& c : {Case{true, 0x1101 | 0x100}, Case{false, 0x1001}}) {
    // A new document for each case, since the first case's sheet has already cleared bits in its
    // group.
    CMorvBUDoc doc(app_, QVTBUDoc::kOutputRule);
    CPSGroup* group = rulestest::AddRow<CPSGroup>(doc, "zeile");
    // Starts at 0x1123. Clearing position and base takes away 0x022 and leaves 0x1101; clearing
    // baseEnd as well takes away 0x100 and leaves 0x1001. The bits in 0x1001 belong to no box on
    // this page.
    group->SetGroupFlags(0x1001 | 0x122);
    auto view = MakeView<morvui::CMorvBUView>(doc, 0);
    const gridtest::SheetRun run = OpenRowSheet(*view, [&](QDialog& sheet) {
      Control<QCheckBox>(sheet, "position")->setChecked(false);
      Control<QCheckBox>(sheet, "base")->setChecked(false);
      Control<QCheckBox>(sheet, "baseEnd")->setChecked(c.keepBaseEnd);
    });
    ASSERT_TRUE(run.confirmed);
    EXPECT_EQ(run.pages.front(), "CPSGroupPage");
    EXPECT_EQ(group->GetGroupFlags(), c.after) << c.keepBaseEnd;
  }
}

TEST_F(RuleSheetTest, AnAutoStornoRowOpensWithItsReversalRebuilt) {
  CMorvBUDoc doc(app_, QVTBUDoc::kBookingRule);
  // Takes row 0, so the data row under test is row 1, the one selected below.
  rulestest::AddRow<CBUGroup>(doc, "kopf");
  CBUData* data = rulestest::AddData(doc, "betrag", "betrag = betrag + netto;", "", CBUData::kAutoReversal);
  // A stale text that must not appear: the sheet derives the reversal from the formula, turning "+
  // netto" into "- netto".
  data->SetReversalFormula("veraltet");
  auto view = MakeView<morvui::CMorvBUView>(doc, 1);
  const gridtest::SheetRun run = OpenRowSheet(*view, [&](QDialog& sheet) {
    EXPECT_EQ(Control<QPlainTextEdit>(sheet, "reversal")->toPlainText(), "betrag = betrag - netto;");
    EXPECT_TRUE(Control<QCheckBox>(sheet, "autoReversal")->isChecked());
    // The page has a text box and a check box both named "reversal"; the widget type given to
    // Control tells them apart.
    Control<QCheckBox>(sheet, "reversal")->setChecked(true);
    qvtwin::testing::SaveScreenshot(sheet, "morv_booking_data_sheet");
  });
  EXPECT_EQ(run.pages, (std::vector<QString>{"CBUDataPage", "CBUDataPage2", "CCommentPropPage"}));
  ASSERT_TRUE(run.confirmed);
  EXPECT_EQ(data->GetReversalFormula(), "betrag = betrag - netto;");
  EXPECT_EQ(data->GetItemFlags(), CBUData::kAutoReversal | CBUData::kReversal);
}

TEST_F(RuleSheetTest, AnEmptyFormulaShowsItsStartAndStaysEmpty) {
  CMorvBUDoc doc(app_, QVTBUDoc::kBookingRule);
  CBUData* data = rulestest::AddData(doc, "menge", "");
  auto view = MakeView<morvui::CMorvBUView>(doc, 0);
  const gridtest::SheetRun run = OpenRowSheet(*view, [&](QDialog& sheet) {
    // For an empty formula the page offers the symbol and an equals sign as a start. Left as it
    // is, that text counts as no formula and is not stored.
    EXPECT_EQ(Control<QPlainTextEdit>(sheet, "formula")->toPlainText(), "menge=");
    // A real change on the same sheet, so the empty formula afterwards is not merely the result of
    // a sheet that wrote nothing.
    Control<QLineEdit>(sheet, "length")->setText("20");
  });
  ASSERT_TRUE(run.confirmed);
  EXPECT_EQ(data->GetCalc(), "");
  EXPECT_EQ(data->GetReversalFormula(), "");
  EXPECT_EQ(data->GetValue().GetLa(), 20);
}

TEST_F(RuleSheetTest, AChosenFieldFillsReferenceLengthAndType) {
  CMorvBUDoc doc(app_, QVTBUDoc::kOutputRule);
  CPSData* data = rulestest::AddRow<CPSData>(doc, "umsatz");
  auto view = MakeView<morvui::CMorvBUView>(doc, 0);
  // Lives outside the callback because the page is handed its address. The values that matter are
  // length 14, the type, and the symbol "kdumsatz".
  DField field(nullptr, "Umsatz", nullptr, nullptr, nullptr, 14, NumType(0), 0u, 0, 0, nullptr, 0, "kdumsatz");
  const gridtest::SheetRun run = OpenRowSheet(*view, [&](QDialog& dialog) {
    auto& sheet = static_cast<morvpages::CPrintPropSheet&>(dialog);
    auto* page = dynamic_cast<morvpages::RuleDataPage*>(sheet.Pages().front());
    ASSERT_NE(page, nullptr);
    // Calls the page's handler directly, so no field list has to be opened to make the choice.
    page->OnFieldChosen(morvui::kFieldChosen, &field);
    Control<QLineEdit>(sheet, "fieldId")->setText("996");
  });
  EXPECT_EQ(run.pages, (std::vector<QString>{"CPSDataPage", "CPSDataPage2", "CCommentPropPage"}));
  ASSERT_TRUE(run.confirmed);
  // The reference takes the field's symbol, not its label "Umsatz".
  EXPECT_EQ(data->GetVerweis(), "kdumsatz");
  EXPECT_EQ(data->GetValue().GetLa(), 14);
  EXPECT_EQ(data->GetValue().GetTy(), NumType(0));
  EXPECT_EQ(data->GetOutputNumber(), 996);
}

TEST_F(RuleSheetTest, AnUpdateRowRefusesABadNumberAndKeepsItsValues) {
  CMorvUPDoc doc(app_);
  CUPData* data = rulestest::AddRow<CUPData>(doc, "upd", "a = 1;");
  auto view = MakeView<morvui::CMorvUPView>(doc, 0);
  gridtest::SheetRun run = OpenRowSheet(*view, [&](QDialog& sheet) {
    Control<QLineEdit>(sheet, "description")->setText("Neu");
    // A lone minus sign is no number. The refusal covers the whole sheet, so the valid description
    // is dropped too.
    Control<QLineEdit>(sheet, "accessLevel")->setText("-");
  });
  EXPECT_EQ(run.pages, (std::vector<QString>{"CUPItemPage", "CUPDataPage", "CCommentPropPage"}));
  EXPECT_FALSE(run.confirmed);
  EXPECT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(data->GetName(), "");
  EXPECT_FALSE(doc.IsModified());

  // The same view and selection serve again; the refused attempt must not stop a later correct
  // one.
  run = OpenRowSheet(*view, [&](QDialog& sheet) {
    Control<QLineEdit>(sheet, "accessLevel")->setText("3");
    Control<QPlainTextEdit>(sheet, "code")->setPlainText("a = 2;");
    qvtwin::testing::SaveScreenshot(sheet, "morv_update_row_sheet");
  });
  ASSERT_TRUE(run.confirmed);
  EXPECT_EQ(data->GetAccessLevel(), 3);
  EXPECT_EQ(data->GetCalc(), "a = 2;");
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
