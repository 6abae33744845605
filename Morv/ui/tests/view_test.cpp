// The design canvas widget driven by mouse and keys under offscreen Qt.
#include <QApplication>
#include <QContextMenuEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include "Morv/ui/tests/view_fixture.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/print_shapes.h"
#include "platform/window/testing/gui_app.h"

namespace morvuitest {
namespace {

using ViewTest = ViewFixture;

// Sends events at device points and reads the outcome from the canvas, the document's groups and
// the fixture's recorded panes, messages and sheets. Points are given in logical units and
// converted by At. Logical y falls down the page, so GetBottom is a group's upper edge on screen
// and subtracting from it goes down into the group. Steps build on each other: a click makes a
// group current or selects an object, a hover sets the handle code and cursor, and a mode call
// comes before the click or drag it governs.
CRect Bounds(const CPrintItem& item) { return item.Frame().GetBounds(); }

TEST_F(ViewTest, ClickMakesGroupsCurrentButNeverSelectsTheFirstOrTheEndGroup) {
  Click(CenterOf(Group(0).GetTitleRect()));
  EXPECT_EQ(view_->Canvas().CurrentGroup(), &Group(0));
  EXPECT_TRUE(view_->Canvas().Selection().empty());
  // The title click left the first group current, so the null below shows that a click in the end
  // group clears it.
  Click(At(CPoint{5000, Group(3).GetBottom() - 50}));
  EXPECT_EQ(view_->Canvas().CurrentGroup(), nullptr);
  qvtwin::testing::SaveScreenshot(*view_, "morv_view_form");
}

TEST_F(ViewTest, PictureHandleResizesAndItsMiddleDrags) {
  const CRect before = Bounds(*picture_);
  // The picture has to be selected first, as the handle codes checked below belong to a selected
  // object.
  Click(CenterOf(before));
  ASSERT_EQ(view_->Canvas().Selection().size(), 1u);
  // The middle: code 1 keeps the arrow.
  Hover(CenterOf(before) + QPoint(1, 1));
  EXPECT_EQ(view_->HandleCode(), 1);
  EXPECT_EQ(view_->Hover(), morvui::kHoverNone);
  EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::ArrowCursor);
  // The (left, top) corner: code 8 and the north-east/south-west cursor.
  const QPoint corner = At(CPoint{before.left, before.top});
  Hover(corner);
  EXPECT_EQ(view_->HandleCode(), 8);
  EXPECT_EQ(view_->Hover(), morvui::kHoverHandle);
  EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::SizeBDiagCursor);
  // Ten pixels left and ten down the screen: both lower the logical values, so left and top shrink
  // while the opposite corner stays put.
  Drag(corner, corner + QPoint(-10, 10));
  CRect after = Bounds(*picture_);
  EXPECT_LT(after.left, before.left);
  EXPECT_LT(after.top, before.top);
  // The opposite edges may shift by a few units, because device pixels are coarser than logical
  // units.
  EXPECT_NEAR(after.right, before.right, 15);
  EXPECT_NEAR(after.bottom, before.bottom, 15);
  EXPECT_EQ(view_->Mode(), morvui::kModeSelect);
  // A drag from the middle moves it whole, by grid steps.
  after = Bounds(*picture_);
  Hover(CenterOf(after));
  Drag(CenterOf(after), CenterOf(after) + QPoint(40, 0));
  // An unchanged width tells a move from a resize; the shift itself must be a multiple of 100.
  EXPECT_EQ(Bounds(*picture_).right - Bounds(*picture_).left, after.right - after.left);
  EXPECT_GT(Bounds(*picture_).left, after.left);
  EXPECT_EQ((Bounds(*picture_).left - after.left) % kCharWidth, 0);
}

TEST_F(ViewTest, DragStopsAtTheLastPositionInsideTheGroupInWholeSteps) {
  const CRect before = Bounds(*text_);
  const QPoint from = CenterOf(before);
  // Same x as the text's centre, but 400 units below the footer's upper edge, so the pointer
  // leaves the header straight down and left must not change.
  const QPoint far = At(CPoint{(before.left + before.right) / 2, Group(2).GetBottom() - 400});
  Drag(from, far);
  const CRect after = Bounds(*text_);
  EXPECT_LT(after.bottom, before.bottom);
  EXPECT_GE(after.top, Group(0).GetTop());  // still inside the header
  // The text stops short of the pointer, yet the distance covered is still a multiple of 200 and
  // not whatever space was left in the header.
  EXPECT_EQ((before.bottom - after.bottom) % kLineHeight, 0);
  EXPECT_EQ(after.left, before.left);
  // A drag that leaves at once is not applied at all.
  const CRect start = Bounds(*text_);
  Drag(CenterOf(start), At(CPoint{-5000, 5000}));
  EXPECT_EQ(Bounds(*text_).left, start.left);
  EXPECT_EQ(Bounds(*text_).bottom, start.bottom);
}

TEST_F(ViewTest, GroupMovedDownOneStepMovesEveryLaterGroup) {
  std::vector<std::int32_t> upper;
  // The edges are copied before the drag, since the groups themselves change under it.
  for (const auto& group : doc_->GetGroups()) upper.push_back(group->GetBottom());
  const QPoint title = CenterOf(Group(1).GetTitleRect());
  Click(title);
  ASSERT_EQ(view_->Canvas().Selection().size(), 1u);
  // Subtracting two converted points cancels the scroll origin and leaves the pure pixel distance
  // of one line down.
  Drag(title, title + (At(CPoint{0, -kLineHeight}) - At(CPoint{0, 0})));
  EXPECT_EQ(Group(0).GetBottom(), upper[0]);
  // The dragged group and those after it each drop by exactly 200, which keeps their heights; the
  // index is printed to name the group that failed.
  for (std::size_t i = 1; i < upper.size(); ++i) EXPECT_EQ(Group(i).GetBottom(), upper[i] - kLineHeight) << i;
}

TEST_F(ViewTest, StatusPanes) {
  Hover(At(CPoint{100, -100}));
  EXPECT_EQ(panes_.mouse, QString(25, QLatin1Char('-')));
  EXPECT_EQ(panes_.text_, QString(21, QLatin1Char('-')));
  // The first line and column of the positions group.
  CPrintGroup& group = Group(1);
  const QPoint first = At(CPoint{group.Frame().GetLeft() + 30, group.GetBottom() - 60});
  view_->TextMode();
  // The click makes the group current before the hover, and the panes then show a position in
  // place of the dashes.
  Click(first);
  ASSERT_EQ(view_->Canvas().CurrentGroup(), &group);
  Hover(first);
  EXPECT_EQ(panes_.mouse, QStringLiteral("Z:-00001 S:00001"));
  EXPECT_EQ(panes_.text_, QStringLiteral("Z:001 S:001"));
}

TEST_F(ViewTest, AltEnterAndDeleteLeaveAMultipleSelectionAlone) {
  Click(CenterOf(Bounds(*text_)));
  // Ctrl adds the picture to the selection where a plain click would replace it.
  Press(CenterOf(Bounds(*picture_)), Qt::ControlModifier);
  Release(CenterOf(Bounds(*picture_)));
  ASSERT_EQ(view_->Canvas().Selection().size(), 2u);
  QTest::keyClick(view_.get(), Qt::Key_Return, Qt::AltModifier);
  EXPECT_TRUE(opened_.empty());
  Hover(CenterOf(Bounds(*text_)));
  // Makes sure the pointer rests on the selection, the state in which Delete has to leave both
  // items in the header.
  ASSERT_EQ(view_->Hover(), morvui::kHoverSelection);
  QTest::keyClick(view_.get(), Qt::Key_Delete);
  EXPECT_EQ(Group(0).GetItemList().size(), 2u);
  // One selected object opens its sheet; Delete away from it removes it.
  Click(At(CPoint{6000, Group(0).GetBottom() - 300}));
  // The click on empty header space has dropped the pair, so this one leaves the text as the
  // single selected object.
  Click(CenterOf(Bounds(*text_)));
  QTest::keyClick(view_.get(), Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(opened_, std::vector<CPrintItem*>{text_});
  // Moves the pointer off the selected text into the next group; the selection stays, and Delete
  // now takes the text out.
  Hover(At(CPoint{6000, Group(1).GetBottom() - 300}));
  QTest::keyClick(view_.get(), Qt::Key_Delete);
  EXPECT_EQ(Group(0).GetItemList().size(), 1u);
}

TEST_F(ViewTest, TypedTextBecomesATextItemAtTheInsertionPoint) {
  CPrintGroup& group = Group(1);
  group.SetInsertMode(0);
  view_->TextMode();
  // An off-grid point: 310 across falls back to column position 300, and 250 down to the line
  // starting at 200, as checked at the end.
  Click(At(CPoint{group.Frame().GetLeft() + 310, group.GetBottom() - 250}));
  QTest::keyClick(view_.get(), Qt::Key_Tab);  // a control character opens nothing
  EXPECT_EQ(view_->Editor(), nullptr);
  QTest::keyClick(view_.get(), Qt::Key_Space);
  ASSERT_NE(view_->Editor(), nullptr);
  // Once open, the editor takes the keys itself; Return there commits the text and closes it.
  QTest::keyClicks(view_->Editor(), "Summe");
  QTest::keyClick(view_->Editor(), Qt::Key_Return);
  EXPECT_EQ(view_->Editor(), nullptr);
  ASSERT_EQ(group.GetItemList().size(), 1u);
  const CPrintItem& item = *group.GetItemList().front();
  EXPECT_EQ(item.GetControlType(), kKindText);
  EXPECT_EQ(item.Frame().GetLeft(), group.Frame().GetLeft() + 300);
  EXPECT_EQ(item.Frame().GetBottom(), group.GetBottom() - 200);
  qvtwin::testing::SaveScreenshot(*view_, "morv_view_text");
}

TEST_F(ViewTest, LineDrawnWithTheGridEndsOnGridPointsInsideTheGroup) {
  CPrintGroup& group = Group(1);
  Click(At(CPoint{5000, group.GetBottom() - 300}));
  view_->LineMode();
  // 530 and 410 are off the grid on purpose, so that unsnapped ends would fail the remainder
  // checks.
  const QPoint from = At(CPoint{530, group.GetBottom() - 410});
  const QPoint to = At(CPoint{2470, Group(3).GetBottom() - 1000});  // far below the group
  Drag(from, to);
  ASSERT_EQ(group.GetItemList().size(), 1u);
  auto* line = dynamic_cast<CPrintLine*>(group.GetItemList().front().get());
  ASSERT_NE(line, nullptr);
  for (const CPoint& p : {line->GetStart(), line->GetEnd()}) {
    // A remainder of zero holds for negative coordinates too, so the sign of y does not matter
    // here.
    EXPECT_EQ(p.x % kCharWidth, 0);
    EXPECT_EQ(p.y % kLineHeight, 0);
  }
  const CRect b = line->Frame().GetBounds();
  // Top is the smaller y, the lower edge on screen: this is the side on which the pointer left the
  // group.
  EXPECT_GE(b.top, group.GetTop());
  EXPECT_LE(b.bottom, group.GetBottom());
}

TEST_F(ViewTest, CtrlATwiceSelectsTheGroupThenTheDocument) {
  Click(At(CPoint{5000, Group(0).GetBottom() - 300}));
  ASSERT_EQ(view_->Canvas().CurrentGroup(), &Group(0));
  QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(view_->Canvas().Selection().size(), 2u);
  view_->Canvas().CurrentGroup();
  // Puts a third item in another group, so that selecting the document (3) differs from selecting
  // the header (2).
  view_->Canvas().MoveCursorTo(0, -kLineHeight, &Group(1));
  view_->Canvas().CommitText("Pos");
  // Makes the header current again, so that the second Ctrl+A starts from the same group as the
  // first.
  view_->Canvas().SetCurrentGroup(&Group(0));
  QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(view_->Canvas().Selection().size(), 3u);
}

TEST_F(ViewTest, PlacingANewItemWithTheMouse) {
  view_->Canvas().SetCurrentGroup(&Group(1));
  view_->StartPlacing(view_->Canvas().NewCommandItem(1));
  EXPECT_EQ(view_->Hover(), morvui::kHoverPlacing);
  // In the footer although the positions group is current: the item goes to the group under the
  // pointer. 1040 is off the grid, so left has to be snapped.
  const QPoint at = At(CPoint{1040, Group(2).GetBottom() - 390});
  Hover(at);
  Click(at);
  ASSERT_EQ(Group(2).GetItemList().size(), 1u);
  EXPECT_EQ(Group(2).GetItemList().front()->Frame().GetLeft() % kCharWidth, 0);
  EXPECT_EQ(view_->Mode(), morvui::kModeSelect);
  // Outside every group the pending item is dropped.
  view_->StartPlacing(view_->Canvas().NewCommandItem(1));
  Click(At(CPoint{1000, 1000}));
  EXPECT_EQ(view_->Mode(), morvui::kModeSelect);
  EXPECT_EQ(Group(2).GetItemList().size(), 1u);
}

TEST_F(ViewTest, AnInvalidGroupKindIsRefusedWithAMessage) {
  const std::size_t groups = doc_->GetGroups().size();
  EXPECT_FALSE(view_->AddGroup(PrintGroupID(0)));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Ungueltige GruppenID");
  EXPECT_EQ(doc_->GetGroups().size(), groups);
  EXPECT_TRUE(view_->AddGroup(PrintGroupID(9)));
  EXPECT_EQ(doc_->GetGroups().size(), groups + 1);
}

TEST_F(ViewTest, ItemsFarOutsideThePageAreClippedWhenPainting) {
  auto far = std::make_unique<CPrintLine>();
  // Each coordinate fits 32 bits, but the width of 4000000000 does not, so a plain 32-bit
  // difference of the edges would overflow.
  far->Frame().SetRect(CRect{-2000000000, -2000000000, 2000000000, 2000000000});
  Group(0).AddItem(std::move(far));
  auto away = std::make_unique<CPrintLine>();
  away->Frame().SetRect(CRect{1900000000, -2100000000, 2100000000, -1900000000});
  Group(1).AddItem(std::move(away));
  // The items went straight into the groups, past the view, so its scroll sizes are worked out
  // anew before painting.
  view_->UpdateScrollSizes();
  const QImage image = qvtwin::testing::SaveScreenshot(*view_, "morv_view_damaged");
  EXPECT_TRUE(qvtwin::testing::HasContent(image));
}

TEST_F(ViewTest, ALineEndMovesOntoTheGrid) {
  CPrintGroup& group = Group(1);
  view_->Canvas().SetCurrentGroup(&group);
  const std::int32_t y = group.GetBottom() - 2 * kLineHeight;
  CPrintLine* line = view_->Canvas().DrawLine(CPoint{500, y}, CPoint{2500, y});
  ASSERT_NE(line, nullptr);
  view_->viewport()->repaint();
  // x 1500 is halfway between 500 and 2500, clear of both ends, so the click selects the line and
  // does not meet an end handle.
  Click(At(CPoint{1500, y}));
  ASSERT_EQ(view_->Canvas().Selection(), std::vector<CPrintItem*>{line});
  const QPoint end = At(line->GetEnd());
  Hover(end);
  EXPECT_EQ(view_->Hover(), morvui::kHoverHandle);
  EXPECT_EQ(view_->HandleCode(), 2);
  EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::CrossCursor);
  // The target is 30 units off the grid in both directions: 3430 becomes 3400, and 170 below y
  // becomes 200 below. The start must not move.
  Drag(end, At(CPoint{3430, y - kLineHeight + 30}));
  EXPECT_EQ(line->GetStart(), (CPoint{500, y}));
  EXPECT_EQ(line->GetEnd(), (CPoint{3400, y - kLineHeight}));
  EXPECT_EQ(view_->Mode(), morvui::kModeSelect);
}

TEST_F(ViewTest, ContextMenuSelectsTheObjectUnderThePointer) {
  std::vector<QPoint> menus;
  view_->openSelectionMenu = [&menus](QPoint global) { menus.push_back(global); };
  const QPoint away = At(CPoint{6000, Group(2).GetBottom() - 300});
  QContextMenuEvent empty(QContextMenuEvent::Mouse, away, view_->viewport()->mapToGlobal(away));
  // sendEvent delivers at once and does not take ownership, so an event on the stack will do and
  // the result can be checked right after.
  QApplication::sendEvent(view_->viewport(), &empty);
  EXPECT_TRUE(menus.empty());
  const QPoint on = CenterOf(Bounds(*text_));
  QContextMenuEvent onText(QContextMenuEvent::Mouse, on, view_->viewport()->mapToGlobal(on));
  QApplication::sendEvent(view_->viewport(), &onText);
  EXPECT_EQ(view_->Canvas().Selection(), std::vector<CPrintItem*>{text_});
  EXPECT_EQ(menus.size(), 1u);
}

TEST_F(ViewTest, DeletingAGroupWithOneOfItsItemsSelectedRemovesBoth) {
  view_->Canvas().MoveCursorTo(kCharWidth, -kLineHeight, &Group(1));
  CPrintItem* item = view_->Canvas().CommitText("Pos");
  view_->viewport()->repaint();
  const std::size_t groups = doc_->GetGroups().size();
  Click(CenterOf(Group(1).GetTitleRect()));
  // The title click selected the group; Ctrl adds its item, so the selection holds a group and
  // something inside it.
  Press(CenterOf(item->Frame().GetBounds()), Qt::ControlModifier);
  Release(CenterOf(item->Frame().GetBounds()));
  ASSERT_EQ(view_->Canvas().Selection().size(), 2u);
  Hover(At(CPoint{6000, Group(2).GetBottom() - 300}));
  QTest::keyClick(view_.get(), Qt::Key_Delete);
  EXPECT_EQ(doc_->GetGroups().size(), groups - 1);
  // The item goes with its group, so no pointer to either may stay behind in the selection or as
  // the current group.
  EXPECT_TRUE(view_->Canvas().Selection().empty());
  EXPECT_EQ(view_->Canvas().CurrentGroup(), nullptr);
}

TEST_F(ViewTest, FieldsFromTheChooserGoToTheInsertionPoint) {
  std::vector<std::unique_ptr<DField>> fields;
  morvui::FieldTable table{"KUNDEN", {}};
  for (const char* label : {"Name :", "Ort :"}) {
    fields.push_back(std::make_unique<DField>(nullptr, label, nullptr, nullptr, nullptr, 20, 8, 0u, 0, 0, nullptr, 0,
                                              label[0] == 'N' ? "name" : "ort"));
    // The table holds plain pointers; the fields vector owns the objects and must outlive the
    // chooser.
    table.fields.push_back(fields.back().get());
  }
  CPrintGroup& group = Group(2);
  view_->TextMode();
  Click(At(CPoint{group.Frame().GetLeft() + 210, group.GetBottom() - 250}));
  view_->ToggleFieldChooser({table});
  morvui::CFieldSelect* chooser = view_->FieldChooser();
  ASSERT_NE(chooser, nullptr);
  auto* add = chooser->findChild<QPushButton*>(QStringLiteral("1122"));
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(add->isEnabled());
  QTest::mouseClick(add, Qt::LeftButton);
  QTest::mouseClick(add, Qt::LeftButton);
  // Each field: its label, the ":" and the data item, the second row below the first.
  ASSERT_EQ(group.GetItemList().size(), 6u);
  EXPECT_LT(group.GetItemList()[5]->Frame().GetBottom(), group.GetItemList()[2]->Frame().GetBottom());
  // Items 2 and 5 are the data items of the two rows; they line up although the labels differ in
  // length.
  EXPECT_EQ(group.GetItemList()[5]->Frame().GetLeft(), group.GetItemList()[2]->Frame().GetLeft());
  qvtwin::testing::SaveScreenshot(*view_, "morv_view_fields");
  // A second toggle closes the chooser, so the table list may be empty.
  view_->ToggleFieldChooser({});
  EXPECT_EQ(view_->FieldChooser(), nullptr);
}

TEST_F(ViewTest, ThePageEdgeFollowsThePrintersPage) {
  QPrinter printer(QPrinter::HighResolution);
  // PDF output needs no installed printer.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0.5, 0.5, 0.5, 0.5),
                                    QPageLayout::Inch));
  view_->SetPrinter(printer);
  // The width is in thousandths of an inch and excludes the margins: 8268 less 500 on each side
  // gives 7268, with 2 units for rounding.
  EXPECT_NEAR(view_->PageWidth(), 8268 - 1000, 2);  // A4 is 8.27 inches wide
}

}  // namespace
}  // namespace morvuitest
