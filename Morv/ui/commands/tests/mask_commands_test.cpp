// The mask commands on real canvases under offscreen Qt: converting a data item into
// another input kind, and the master-data form made from a mask with two screen pages
// (groups, copied kinds, scaled positions, file and registration).
#include "Morv/ui/commands/mask_commands.h"
#include "Morv/ui/commands/selection_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/print_shapes.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace {

// Checks commands that start from a mask: replacing a selected data item by another input kind,
// and copying the mask's screen pages into a form. SetUp builds the shared source, a mask with two
// pages, and keeps raw pointers to items that the groups own. A conversion puts a new object into
// the group's list, so such a pointer must not be used once its item was converted. The form tests
// build their own target with NewDoc, whose character width and line height decide the scaling.
class MaskCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    mask_ = NewDoc(MorvDocKind::kMask, "ab", 100, 200);
    maskView_ = std::make_unique<morvui::CMorvView>(*mask_);
    DesignCanvas& canvas = maskView_->Canvas();
    page1_ = &canvas.NewGroup(kGroupScreenPage);
    // The pages are laid out before items are added, because Add measures from the group's edge.
    // Moving down the page makes y smaller, hence the negative value.
    canvas.MoveCursorTo(0, -4000, page1_);
    page2_ = &canvas.NewGroup(kGroupScreenPage);
    canvas.MoveCursorTo(0, -4000, page2_);
    data_ = Add<CPrintData>(*page1_, "abnr", 1000, 400);
    text_ = Add<CPrintText>(*page1_, "zztext1", 300, 400);
    Add<CPrintButton>(*page1_, "zzbutton", 1000, 800);  // caption only
    Add<CPrintLabel>(*page1_, "zzlabel", 1000, 1000);
    edit_ = Add<CPrintEdit>(*page2_, "abname", 500, 600);
  }
  std::unique_ptr<CMorvDoc> NewDoc(MorvDocKind kind, const char* shortName, std::int32_t charWidth,
                                   std::int32_t lineHeight) {
    auto doc = std::make_unique<CMorvDoc>(app_, kind);
    doc->OnNewDocument();
    doc->SetShortName(shortName);
    doc->SetLayoutValue(1, charWidth);
    doc->SetLayoutValue(3, lineHeight);
    return doc;
  }
  // An item of the group, left x and its upper edge `down` below the group's.
  template <class Item>
  Item* Add(CPrintGroup& group, const char* symbol, std::int32_t x, std::int32_t down) {
    auto item = std::make_unique<Item>();
    item->SetSymbol(symbol);
    // y grows upwards, so the group's bottom is its larger y and its upper edge on the page. With
    // down = 400 the item reaches from 400 to 600 below that edge, and its own bottom is again the
    // upper side.
    const std::int32_t top = group.GetBottom() - down;
    item->Frame().SetRect({x, top - 200, x + 1000, top});
    // Taken before the move, since afterwards item is empty and the group owns the object.
    Item* raw = item.get();
    group.AddItem(std::move(item));
    return raw;
  }
  static std::vector<std::int32_t> Kinds(const CMorvDoc& doc) {
    std::vector<std::int32_t> kinds;
    for (const auto& group : doc.GetGroups()) kinds.push_back(group->ID());
    return kinds;
  }

  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
  std::unique_ptr<CMorvDoc> mask_;
  std::unique_ptr<morvui::CMorvView> maskView_;
  CPrintGroup* page1_ = nullptr;
  CPrintGroup* page2_ = nullptr;
  CPrintData* data_ = nullptr;
  CPrintText* text_ = nullptr;
  CPrintEdit* edit_ = nullptr;
  testsupport::TempDir dir_;
};

TEST_F(MaskCommandsTest, ConvertingKeepsSymbolAndPlace) {
  maskView_->Canvas().Selection() = {text_};
  EXPECT_FALSE(morvui::ConvertFirstSelected(*maskView_, morvui::InputKind::kEdit)) << "no data item first";
  // The rectangle is copied beforehand, because the conversion replaces edit_ by a new object.
  const CRect place = edit_->Frame().GetBounds();
  maskView_->Canvas().Selection() = {edit_};
  ASSERT_TRUE(morvui::ConvertFirstSelected(*maskView_, morvui::InputKind::kData));
  ASSERT_EQ(page2_->GetItemList().size(), 1u);
  CPrintItem& converted = *page2_->GetItemList()[0];
  // typeid on the reference compares the exact class; a dynamic_cast would accept a derived one
  // too.
  EXPECT_EQ(typeid(converted), typeid(CPrintData));
  EXPECT_EQ(converted.GetSymbol(), "abname");
  EXPECT_EQ(converted.Frame().GetLeft(), place.left);
  EXPECT_EQ(converted.Frame().GetBottom(), place.bottom);
  EXPECT_TRUE(maskView_->Canvas().Selection().empty());
  EXPECT_TRUE(mask_->IsModified());

  maskView_->Canvas().Selection() = {data_};
  ASSERT_TRUE(morvui::ConvertFirstSelected(*maskView_, morvui::InputKind::kComboBox));
  // The new item stands at index 0, the place abnr had, ahead of the three other items of the
  // page.
  EXPECT_NE(dynamic_cast<CPrintComboBox*>(page1_->GetItemList()[0].get()), nullptr);
}

TEST_F(MaskCommandsTest, TheSelectionMenuConvertsThroughItsSubmenu) {
  // Builds a fresh menu for the current selection and returns the submenu action whose object name
  // is the command number, or null. The menu is destroyed when the lambda returns, so the action
  // is detached from it and passes to the caller, who holds it in a unique_ptr.
  const auto convertEntry = [this](int command) -> QAction* {
    std::unique_ptr<QMenu> menu = morvui::MakeSelectionMenu(*maskView_);
    for (QAction* action : menu->actions()) {
      if (action->menu() == nullptr) continue;
      EXPECT_EQ(action->text(), "Konvertieren");
      for (QAction* inner : action->menu()->actions())
        if (inner->objectName() == QString::number(command)) {
          inner->setParent(nullptr);  // outlives the menu for the check below
          return inner;
        }
    }
    return nullptr;
  };
  // data_ is selected too but stands second, which shows that the first object decides and not the
  // mere presence of a data item.
  maskView_->Canvas().Selection() = {text_, data_};
  std::unique_ptr<QAction> entry(convertEntry(32831));
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->isEnabled()) << "the first selected object is no data item";
  maskView_->Canvas().Selection() = {data_};
  entry.reset(convertEntry(32831));
  ASSERT_TRUE(entry->isEnabled());
  entry->trigger();
  EXPECT_NE(dynamic_cast<CPrintEdit*>(page1_->GetItemList()[0].get()), nullptr);
  EXPECT_EQ(page1_->GetItemList()[0]->GetSymbol(), "abnr");
}

TEST_F(MaskCommandsTest, ScreenPagesBecomeSheetGroupsWithScaledPositions) {
  auto form = NewDoc(MorvDocKind::kForm, "ab", 200, 400);  // twice the mask's width and height
  morvui::CMorvView formView(*form);
  mask_->SetGlobals("int zaehler;");
  morvui::CopyScreenPages(*mask_, formView);
  EXPECT_EQ(Kinds(*form), (std::vector<std::int32_t>{kGroupScreenPage, kGroupScreenPage, kGroupEnd}));
  EXPECT_EQ(form->GetGlobals(), "int zaehler;");
  const CPrintGroup& sheet1 = *form->GetGroups()[0];
  const CPrintGroup& sheet2 = *form->GetGroups()[1];
  ASSERT_EQ(sheet1.GetItemList().size(), 2u) << "the caption-only button and the label stay behind";
  const CPrintItem& data = *sheet1.GetItemList()[0];
  EXPECT_EQ(typeid(data), typeid(CPrintData));
  // The left edge scales with the character width, 1000 * 200 / 100 = 2000, and the distance below
  // with the line height, 400 * 400 / 200 = 800.
  EXPECT_EQ(data.Frame().GetLeft(), 2000);
  EXPECT_EQ(sheet1.GetBottom() - data.Frame().GetBottom(), 800) << "the distance to the group's edge doubles";
  EXPECT_EQ(static_cast<const CPrintFont&>(data).Look().GetBkColor(), 0xFFFFFFu);
  const CPrintItem& label = *sheet1.GetItemList()[1];
  EXPECT_EQ(typeid(label), typeid(CPrintText));
  EXPECT_EQ(sheet1.GetItemList()[1]->Frame().GetLeft(), 600);
  ASSERT_EQ(sheet2.GetItemList().size(), 1u);
  const CPrintItem& input = *sheet2.GetItemList()[0];
  EXPECT_EQ(typeid(input), typeid(CPrintData)) << "input fields print as data items";
  EXPECT_EQ(sheet2.GetItemList()[0]->Frame().GetLeft(), 1000);
  EXPECT_EQ(sheet2.GetBottom() - sheet2.GetItemList()[0]->Frame().GetBottom(), 1200);
  // With y growing upwards, standing below means that the second sheet's bottom is no larger than
  // the first one's top.
  EXPECT_LE(sheet2.GetBottom(), sheet1.GetTop()) << "the pages stand one below the other";
  EXPECT_EQ(mask_->GetGroups()[0]->GetItemList().size(), 4u) << "the mask keeps its items";
}

TEST_F(MaskCommandsTest, MasterSheetIsSavedAndRegistered) {
  auto form = NewDoc(MorvDocKind::kForm, "", 100, 200);
  morvui::CMorvView formView(*form);
  std::vector<CString> messages;
  formView.showMessage = [&](const CString& text) { messages.push_back(text); };
  // The form has no short name of its own, so ab and ab.fr in the checks below come from the mask.
  ASSERT_TRUE(morvui::CreateMasterSheet(*mask_, formView, dir_.path()));
  EXPECT_EQ(form->Properties().GetRegistration(), "8,ab,ab.fr,33,Stammblatt,QVTSTAMM");
  EXPECT_TRUE(std::filesystem::exists(dir_.File("ab.fr")));
  EXPECT_EQ(Kinds(*form), (std::vector<std::int32_t>{kGroupScreenPage, kGroupScreenPage, kGroupEnd}));

  mask_->SetShortName("");
  auto other = NewDoc(MorvDocKind::kForm, "", 100, 200);
  morvui::CMorvView otherView(*other);
  // The copied handler still refers to the same list, so both views report into messages.
  otherView.showMessage = formView.showMessage;
  const std::size_t groups = other->GetGroups().size();
  // An empty short name in the mask leaves nothing to form a file name from. The refusal must not
  // leave copied pages behind, which the group count shows.
  EXPECT_FALSE(morvui::CreateMasterSheet(*mask_, otherView, dir_.path()));
  // back() on an empty vector is undefined, so the test stops here when no message came.
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Kein Dateiname in diesem Dokument");
  EXPECT_EQ(other->GetGroups().size(), groups);
}

}  // namespace
