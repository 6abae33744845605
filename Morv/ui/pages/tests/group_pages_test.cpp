// Group pages: the item list rebuilds the group in list order, the control page keeps
// the bits it does not own, and the group change page's condition skeleton.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "Morv/ui/pages/group_pages.h"
#include "Morv/ui/pages/item_sheet.h"
#include "Qvtappl/print/print_font.h"
#include "platform/window/testing/gui_app.h"

namespace grouptest {

using morvpages::BuildItemSheet;
using morvpages::CPrintPropSheet;

// The root may be the sheet or one of its pages. findChild returns a single match, so names like
// "up" or "list" are looked up below their page to be sure which widget is meant.
template <typename T>
T* Find(const QObject& root, const char* name) {
  T* found = root.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

void PressOk(CPrintPropSheet& sheet) { Find<QPushButton>(sheet, "ok")->click(); }

std::vector<CString> ItemSymbols(const CPrintGroup& group) {
  std::vector<CString> symbols;
  for (const auto& item : group.GetItemList()) symbols.push_back(item->GetSymbol());
  return symbols;
}

std::unique_ptr<CPrintGroup> GroupOf(const char* symbol, std::initializer_list<const char*> items) {
  auto group = std::make_unique<CPrintGroup>();
  group->SetSymbol(symbol);
  for (const char* name : items) {
    auto item = std::make_unique<CPrintText>();
    item->SetSymbol(name);
    group->AddItem(std::move(item));
  }
  return group;
}

QListWidget* ListOf(const CPrintPropSheet& sheet, const char* page) {
  return Find<QWidget>(sheet, page)->findChild<QListWidget*>(QStringLiteral("list"));
}

void Select(QListWidget* list, std::initializer_list<int> rows) {
  // setSelected adds to the selection, so what was selected before must go first. The rows have to
  // exist, as item() returns null for others.
  list->clearSelection();
  for (int row : rows) list->item(row)->setSelected(true);
}

class GroupPagesTest : public ::testing::Test {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
};

TEST_F(GroupPagesTest, PagesOfAGroupInFormAndMaskViews) {
  auto group = GroupOf("zzkopf", {});
  std::vector<QString> names;
  for (bool formView : {true, false}) {
    morvpages::SheetContext context;
    context.formView = formView;
    auto sheet = BuildItemSheet(*group, context);
    names.clear();
    for (const auto* page : sheet->Pages()) names.push_back(page->objectName());
    // CPrintGroupProp4 stands before CPrintGroupProp2, and CPrintGroupProp3 is present in the form
    // view alone, just before the comment page.
    std::vector<QString> expected = {"CPrintItemProp", "CPrintGroupProp", "CPrintGroupProp4", "CPrintGroupProp2"};
    if (formView) expected.push_back("CPrintGroupProp3");
    expected.push_back("CCommentPropPage");
    EXPECT_EQ(names, expected);
  }
}

TEST_F(GroupPagesTest, MovesOfTheItemList) {
  struct Case {
    const char* button;
    std::initializer_list<int> selected;
    std::vector<CString> after;
  };
  // Selected entries move together by the same number of rows or not at all. "up" with rows 0 and
  // 2 changes nothing, since row 0 cannot rise. "upEnd" moves by the distance of the topmost
  // selected entry from the top: rows 1 and 3 rise by one and give b, a, d, c, not b, d, a, c. The
  // down buttons mirror this from the last row.
  const std::vector<Case> cases = {
      {"up", {0}, {"a", "b", "c", "d"}},          {"downEnd", {3}, {"a", "b", "c", "d"}},
      {"down", {3}, {"a", "b", "c", "d"}},        {"upEnd", {0}, {"a", "b", "c", "d"}},
      {"up", {1, 3}, {"b", "a", "d", "c"}},       {"up", {0, 2}, {"a", "b", "c", "d"}},
      {"down", {0, 2}, {"b", "a", "d", "c"}},     {"down", {1, 3}, {"a", "b", "c", "d"}},
      {"upEnd", {2, 3}, {"c", "d", "a", "b"}},    {"downEnd", {0, 1}, {"c", "d", "a", "b"}},
      {"upEnd", {1, 3}, {"b", "a", "d", "c"}},    {"downEnd", {0, 2}, {"b", "a", "d", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto group = GroupOf("zzkopf", {"a", "b", "c", "d"});
    auto sheet = BuildItemSheet(*group, {});
    QListWidget* list = ListOf(*sheet, "CPrintGroupProp");
    Select(list, c.selected);
    Find<QPushButton>(*Find<QWidget>(*sheet, "CPrintGroupProp"), c.button)->click();
    PressOk(*sheet);
    EXPECT_EQ(ItemSymbols(*group), c.after);
  }
}

TEST_F(GroupPagesTest, DeletingAnEntryDeletesTheItemOnOkOnly) {
  // Until OK the deletion exists in the list widget alone; Cancel must leave all three items in
  // the group.
  for (const char* button : {"ok", "cancel"}) {
    auto group = GroupOf("zzkopf", {"a", "b", "c"});
    auto sheet = BuildItemSheet(*group, {});
    QListWidget* list = ListOf(*sheet, "CPrintGroupProp");
    list->setCurrentRow(1);
    Find<QPushButton>(*Find<QWidget>(*sheet, "CPrintGroupProp"), "delete")->click();
    // The entry after the deleted one moves up into row 1 and is current now.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("c"));
    Find<QPushButton>(*sheet, button)->click();
    EXPECT_EQ(ItemSymbols(*group), (std::string(button) == "ok" ? std::vector<CString>{"a", "c"}
                                                                 : std::vector<CString>{"a", "b", "c"}));
  }
}

TEST_F(GroupPagesTest, AnInconsistentItemListIsRefusedAndTheGroupKept) {
  auto group = GroupOf("zzkopf", {"a", "b"});
  auto sheet = BuildItemSheet(*group, {});
  QString shown;
  sheet->showMessage = [&](const QString& text) { shown = text; };
  // The list still shows "b" while the group now holds "b2". OK has to notice the mismatch, report
  // it and leave the group alone instead of rebuilding it from outdated names.
  group->GetItemList().back()->SetSymbol("b2");  // renamed behind the page's back
  PressOk(*sheet);
  EXPECT_EQ(shown, QStringLiteral("PrintItemListe inkonsistent"));
  EXPECT_NE(sheet->result(), QDialog::Accepted);
  EXPECT_EQ(ItemSymbols(*group), (std::vector<CString>{"a", "b2"}));
}

TEST_F(GroupPagesTest, ControlPageKeepsEveryForeignBit) {
  const std::uint32_t foreign = 0xfffc8b00u;
  auto group = GroupOf("zzkopf", {});
  // Bits 3 and 4 together open as "alignFloat". An OK without a change has to write both back
  // along with the foreign bits, giving 0xfffc8b18.
  group->SetGroupFlags(foreign | (1u << 3) | (1u << 4));
  auto sheet = BuildItemSheet(*group, {});
  EXPECT_TRUE(Find<QRadioButton>(*sheet, "alignFloat")->isChecked());
  PressOk(*sheet);
  EXPECT_EQ(group->GetGroupFlags(), foreign | (1u << 3) | (1u << 4));

  auto again = BuildItemSheet(*group, {});
  Find<QRadioButton>(*again, "alignTop")->setChecked(true);
  Find<QCheckBox>(*again, "changeLine")->setChecked(true);
  Find<QLineEdit>(*again, "order")->setText(QStringLiteral("17"));
  PressOk(*again);
  // Choosing "alignTop" drops bits 3 and 4 and sets bit 2, and "changeLine" sets bit 14, so the
  // result is 0xfffccb04.
  EXPECT_EQ(group->GetGroupFlags(), foreign | (1u << 2) | (1u << 14));
  EXPECT_EQ(group->GetOrder(), 17);
}

TEST_F(GroupPagesTest, GroupConditionSkeletonAndChangeBits) {
  auto group = GroupOf("zzkunde", {});
  group->SetGroupFlags(0xFFFFFFFFu);
  group->GetTextList() = {"kdnr", "kdname"};
  morvpages::SheetContext form;
  form.formView = true;
  auto sheet = BuildItemSheet(*group, form);
  auto* condition = Find<QPlainTextEdit>(*sheet, "groupCondition");
  // The group was given no condition, so the page offers one built from its symbol. Left
  // unchanged, it is stored as an empty script, not as this text.
  EXPECT_EQ(condition->toPlainText(), QStringLiteral("zzkunde@AUTOGROUPCOND()"));
  EXPECT_TRUE(Find<QRadioButton>(*sheet, "printAtStart")->isChecked());
  Find<QRadioButton>(*sheet, "printAtEnd")->setChecked(true);
  auto* fields = Find<QListWidget>(*sheet, "changeFields");
  fields->setCurrentRow(0);
  Find<QPushButton>(*sheet, "deleteField")->click();
  PressOk(*sheet);
  EXPECT_EQ(group->GetConditionScript(), "");
  // Bit 9 is the choice between start and end: set, it opened as "printAtStart", and "printAtEnd"
  // clears it, leaving 0xFFFFFDFF.
  EXPECT_EQ(group->GetGroupFlags(), 0xFFFFFFFFu & ~(1u << 9));
  EXPECT_EQ(group->GetTextList(), (std::vector<CString>{"kdname"}));

  auto again = BuildItemSheet(*group, form);
  Find<QPlainTextEdit>(*again, "groupCondition")->setPlainText(QStringLiteral("kdnr == 0"));
  PressOk(*again);
  EXPECT_EQ(group->GetConditionScript(), "kdnr == 0");
}

TEST_F(GroupPagesTest, PropertiesOpensTheSelectedItemAndShowsItsNewSymbol) {
  auto group = GroupOf("zzkopf", {"a", "b"});
  std::vector<CPrintItem*> opened;
  morvpages::SheetContext context;
  // Takes the place of opening a further sheet: it records which object was asked for, renames it
  // and returns true.
  context.openObject = [&opened](CPrintItem& object) {
    opened.push_back(&object);
    object.SetSymbol("b_neu");
    return true;
  };
  auto sheet = BuildItemSheet(*group, context);
  QListWidget* list = ListOf(*sheet, "CPrintGroupProp");
  auto* properties = Find<QPushButton>(*Find<QWidget>(*sheet, "CPrintGroupProp"), "properties");
  Select(list, {0, 1});
  EXPECT_FALSE(properties->isEnabled());
  Select(list, {1});
  // A click on a disabled button does nothing, so the test stops here if a single selected row
  // does not enable it.
  ASSERT_TRUE(properties->isEnabled());
  properties->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.front(), group->GetItemList()[1].get());
  // The list has to take over the new symbol, otherwise OK would find "b" against "b_neu" and
  // refuse, as in the test with the item renamed behind the page's back.
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("b_neu"));
  PressOk(*sheet);
  EXPECT_EQ(ItemSymbols(*group), (std::vector<CString>{"a", "b_neu"}));
}

}  // namespace grouptest
