// The navigation pane as a user meets it: the applications sorted, expanded into their
// groups at the first opening, entries run by double click or Enter, the pane docked to
// the right and its rectangle kept per computer.
#include <gtest/gtest.h>

#include <memory>

#include <QMdiArea>
#include <QTest>

#include "Qvt/mainframe/navi_ctrl.h"
#include "Qvt/mainframe/tests/mainframe_fixture.h"
#include "Qvt/qvt_app.h"
#include "platform/window/testing/gui_app.h"

namespace {

using mainframetest::ProfileFolder;
using mainframetest::ScriptedSource;

QStringList Texts(const QTreeWidgetItem* parent) {
  QStringList texts;
  for (int i = 0; i < parent->childCount(); ++i) texts << parent->child(i)->text(0);
  return texts;
}

// Each test gets a fresh profile folder, list and area. Members are destroyed in reverse order, so
// area_ goes before source_ and profile_. TopItem and DoubleClick work on the pane that Open
// stored, so Open has to come first.
class NaviPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is made.
    qvtwin::testing::EnsureGuiApplication();
    mainframetest::FillDemoList(source_);
    area_ = std::make_unique<QMdiArea>();
    area_->resize(800, 500);
    area_->show();
  }

  CNaviCtrl& Open(const QRect& rect = QRect(10, 10, 220, 300)) {
    pane_ = new CNaviCtrl(*area_, source_, platform::Profile(kProfileKey), rect);
    pane_->onEntryChosen = [this](const AppRecord& entry) { chosen_.push_back(entry.name); };
    pane_->onClosing = [this] { ++closings_; };
    return *pane_;
  }

  QTreeWidgetItem* TopItem(const char* text) {
    // Without the recursive flag findItems looks at top-level items only, and the exact match
    // keeps "Auftrag" apart from "auftrag leer".
    auto found = pane_->Tree().findItems(QString::fromUtf8(text), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
  }

  void DoubleClick(QTreeWidgetItem* item) {
    CNaviTreeCtrl& tree = pane_->Tree();
    // An item scrolled out of view has no usable rectangle. visualItemRect counts in viewport
    // coordinates, which is why the click goes to the viewport and not to the tree.
    tree.scrollToItem(item);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
  }

  ProfileFolder profile_;
  ScriptedSource source_;
  std::unique_ptr<QMdiArea> area_;
  CNaviCtrl* pane_ = nullptr;
  std::vector<CString> chosen_;
  int closings_ = 0;
};

// Capital letters have the lower codes (Z is 90, a is 97), so "auftrag leer" comes after "Zeit"; a
// sort that ignores case would put it second.
TEST_F(NaviPaneTest, ApplicationsSortByCharacterCodeEachWithAPlaceholder) {
  CNaviTreeCtrl& tree = Open().Tree();
  ASSERT_EQ(tree.topLevelItemCount(), 3);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "Auftrag");
  EXPECT_EQ(tree.topLevelItem(1)->text(0), "Zeit");
  EXPECT_EQ(tree.topLevelItem(2)->text(0), "auftrag leer");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Texts(tree.topLevelItem(i)), QStringList{"Druck"});
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
  EXPECT_TRUE(source_.reads.empty()) << "entries are read at the first expansion only";
}

TEST_F(NaviPaneTest, ExpansionBuildsGroupsInFirstEntryOrderOnce) {
  Open();
  QTreeWidgetItem* app = TopItem("Auftrag");
  app->setExpanded(true);
  // The list starts with entries of job 6, then 2, then 8, and the groups follow that order. The
  // job 3 entry opens no group, and "Verborgen", though of job 2 like the two list entries, is
  // missing from "Listen".
  EXPECT_EQ(Texts(app), (QStringList{"Aktionen", "Listen", "Druck"}));
  EXPECT_EQ(Texts(app->child(1)), (QStringList{"Offene Posten", "Umsatzliste"}));
  EXPECT_EQ(Texts(app->child(2)), QStringList{"Rechnung drucken"});
  // Opening a second time must reuse the children: the read count stays 1 and the groups are not
  // added again.
  app->setExpanded(false);
  app->setExpanded(true);
  EXPECT_EQ(source_.reads["AUFTRAG"], 1);
  EXPECT_EQ(app->childCount(), 3);

  QTreeWidgetItem* empty = TopItem("auftrag leer");
  empty->setExpanded(true);
  EXPECT_EQ(empty->childCount(), 0) << "the placeholder goes and nothing takes its place";
  qvtwin::testing::SaveScreenshot(*pane_, "navigation_pane");
}

TEST_F(NaviPaneTest, DoubleClickAndEnterRunEntriesButNotGroups) {
  Open();
  QTreeWidgetItem* app = TopItem("Auftrag");
  app->setExpanded(true);
  QTreeWidgetItem* lists = app->child(1);
  DoubleClick(lists);
  EXPECT_FALSE(lists->isExpanded()) << "a double click never toggles";
  EXPECT_TRUE(chosen_.empty());

  // The group has to be open before the click, because a child of a collapsed item has no
  // rectangle to hit.
  lists->setExpanded(true);
  DoubleClick(lists->child(1));
  // "Zeit" was never expanded and still holds its placeholder; Enter on it reports the
  // application's own record.
  pane_->Tree().setCurrentItem(TopItem("Zeit"));
  QTest::keyClick(&pane_->Tree(), Qt::Key_Return);
  EXPECT_EQ(chosen_, (std::vector<CString>{"Umsatzliste", "Zeit"}));
}

TEST_F(NaviPaneTest, DocksRightOnlyWithTheSetting) {
  CNaviCtrl& pane = Open(QRect(10, 10, 200, 300));
  const QRect dockArea(0, 0, 800, 500);
  pane.DockRight(dockArea, false);
  EXPECT_EQ(pane.geometry(), QRect(10, 10, 200, 300));
  pane.DockRight(dockArea, true);
  // The width of 200 is kept, so the left edge is 800 - 200 = 600. The height is 5 less than that
  // of the area.
  EXPECT_EQ(pane.geometry(), QRect(600, 0, 200, 495));
}

TEST_F(NaviPaneTest, ReopeningRestoresTheSavedRectangleInsideTheArea) {
  const QRect area(0, 0, 800, 500);
  const QRect fallback(0, 0, 250, 495);
  // Nothing is stored yet in this test's own profile folder, so the fallback comes back unchanged.
  EXPECT_EQ(CNaviCtrl::SavedRect(platform::Profile(kProfileKey), fallback, area), fallback);

  // Closing the pane is what stores its rectangle and reports onClosing.
  Open(QRect(40, 30, 210, 260)).close();
  EXPECT_EQ(closings_, 1);
  EXPECT_EQ(CNaviCtrl::SavedRect(platform::Profile(kProfileKey), fallback, area), QRect(40, 30, 210, 260));

  // Off the area (another screen) or damaged: brought back in.
  const platform::Profile profile(kProfileKey);
  struct Saved { int top, left, bottom, right; QRect expected; };
  // Right and bottom are stored as left plus width and top plus height. In the first case the
  // width is 3210 - 3000 = 210, so the pane moves left to 800 - 210 = 590 and keeps its top of 30.
  // The second keeps its 200 by 300 size and moves to the corner. Edges in the wrong order, or a
  // size far beyond the area, give the fallback.
  const Saved cases[] = {
      {30, 3000, 290, 3210, QRect(590, 30, 210, 260)},
      {-900, -900, -600, -700, QRect(0, 0, 200, 300)},
      {30, 40, 20, 10, fallback},
      {0, 0, 2000000000, 2000000000, fallback},
  };
  for (const Saved& c : cases) {
    ASSERT_TRUE(profile.WriteInt(kSectionMachine, "NaviTop", c.top));
    ASSERT_TRUE(profile.WriteInt(kSectionMachine, "NaviLeft", c.left));
    ASSERT_TRUE(profile.WriteInt(kSectionMachine, "NaviBottom", c.bottom));
    ASSERT_TRUE(profile.WriteInt(kSectionMachine, "NaviRight", c.right));
    EXPECT_EQ(CNaviCtrl::SavedRect(profile, fallback, area), c.expected) << c.left << "," << c.top;
  }
}

}  // namespace
