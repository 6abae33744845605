// The booking and output rule grid windows: group conditions striking rows through, the
// reversal flag command, and the row file kind after the document's kind.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <memory>
#include <vector>

#include "Morv/core/rules/tests/rules_fixture.h"
#include "Morv/ui/grid/morv_bu_view.h"
#include "Qvtappl/rules/bu_items.h"
#include "platform/window/testing/gui_app.h"

namespace {

using morvui::CMorvBUView;

// Five rows in two groups: "kopf" at 0 with "betrag" and "menge" at 1 and 2, then "fuss" at 3 with
// "summe" at 4. The tests address rows by these indexes, so a row added in the constructor shifts
// their expectations.
class BUViewTest : public appdoctest::AppDocTest {
 protected:
  BUViewTest() {
    rulestest::AddRow<CBUGroup>(doc_, "kopf");
    auto_ = rulestest::AddData(doc_, "betrag", "", "", CBUData::kAutoReversal);
    plain_ = rulestest::AddData(doc_, "menge", "");
    rulestest::AddRow<CBUGroup>(doc_, "fuss");
    rulestest::AddData(doc_, "summe", "");
    view_ = MakeView(doc_);
  }
  static std::unique_ptr<CMorvBUView> MakeView(CMorvBUDoc& doc) {
    qvtwin::testing::EnsureGuiApplication();
    auto view = std::make_unique<CMorvBUView>(doc);
    view->resize(700, 240);
    view->InitialUpdate();
    view->show();
    return view;
  }

  // Declared before view_ so that it is destroyed after it; the view keeps a reference to the
  // document.
  CMorvBUDoc doc_{app_, QVTBUDoc::kBookingRule};
  CBUData* auto_ = nullptr;
  CBUData* plain_ = nullptr;
  std::unique_ptr<CMorvBUView> view_;
};

TEST_F(BUViewTest, AGroupWithAnUndefinedConditionStrikesItsRowsThrough) {
  view_->Grid()->AddSel(0, -1);
  view_->SetCondition("NIE_DEFINIERT");
  // The condition is set on group row 0 only, yet it reaches data rows 1 and 2. It ends at the
  // next group, so rows 3 and 4 stay enabled.
  for (int row : {0, 1, 2}) EXPECT_TRUE(doc_.GetGridDisabled(kColumnSymbol, row)) << row;
  for (int row : {3, 4}) EXPECT_FALSE(doc_.GetGridDisabled(kColumnSymbol, row)) << row;
  qvtwin::testing::SaveScreenshot(*view_, "morv_booking_rule_grid");
}

// Through menu 201, whose entries are the rule view's own.
TEST_F(BUViewTest, ReversalFlagGoesOnlyToAutoReversalRows) {
  // Both data rows of the first group are selected, but only "betrag" was created with
  // kAutoReversal, so the command must skip "menge".
  view_->Grid()->AddSel(1, -1);
  view_->Grid()->AddSel(2, -1);
  std::unique_ptr<QMenu> menu = view_->MakeContextMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<QString> texts;
  QAction* reversal = nullptr;
  for (QAction* action : menu->actions()) {
    texts.push_back(action->text());
    if (action->objectName() == "32889") reversal = action;
  }
  EXPECT_EQ(texts, (std::vector<QString>{"&Ausschneiden", "&Kopieren", QString::fromUtf8("&L\xC3\xB6schen"),
                                         "Bedingung setzen", "Stornoflag setzen", "E&xport", "&Eigenschaften"}));
  ASSERT_NE(reversal, nullptr);
  reversal->trigger();
  EXPECT_NE(auto_->GetItemFlags() & CBUData::kReversal, 0);
  EXPECT_EQ(plain_->GetItemFlags() & CBUData::kReversal, 0);
}

TEST_F(BUViewTest, NewGroupLandsBeforeTheSingleSelectedRow) {
  // One selected row makes its index the insert position, here 3.
  view_->Grid()->AddSel(3, -1);
  view_->NewGroupCommand();
  ASSERT_EQ(doc_.ItemCount(), 6);
  EXPECT_EQ(doc_.Item(3)->ObjID(), CBUItem::kGroup);
  // "fuss" held index 3 before, so a different symbol there shows that the new group went in front
  // of it and not behind.
  EXPECT_NE(doc_.Item(3)->GetSymbol(), "fuss");
}

TEST_F(BUViewTest, RowFilesAreNamedAfterTheRuleKind) {
  EXPECT_EQ(view_->RowFileExtension(), "buo");
  CMorvBUDoc output(app_, QVTBUDoc::kOutputRule);
  // The temporary view dies at the end of this statement, before the document it refers to.
  EXPECT_EQ(MakeView(output)->RowFileExtension(), "pso");
}

}  // namespace
