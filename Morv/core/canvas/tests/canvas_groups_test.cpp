// Groups on the canvas and the insertion point: new groups sorted by kind with the later
// groups moved by the inserted height, the group choice, Locate, typed texts in both
// insert directions, bulk mode, groups growing by whole lines, lines on the grid, and
// moves refused at the canvas's limit.
#include "Morv/core/canvas/tests/canvas_fixture.h"

#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtcom/store/qvterror.h"

namespace {

using canvastest::kCharWidth;
using canvastest::kLineHeight;

class CanvasGroupsTest : public canvastest::CanvasFixture {};

// The foot is made before the head, yet the kinds come out as 5, 11, 21: the place follows the
// kind and not the order of the calls. The 21 is the end group that a new document already has.
TEST_F(CanvasGroupsTest, NewGroupsStaySortedByKindAndPushLaterGroupsDown) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  canvas.NewGroup(kGroupFormFoot);
  canvas.NewGroup(kGroupFormHead);
  EXPECT_EQ(Kinds(*doc), (std::vector<std::int32_t>{5, 11, 21}));

  CPrintGroup& first8 = canvas.NewGroup(kGroupPositions);
  // The first kGroupPositions group took index 1, so the foot is at 2 and the end group at 3. The
  // reference to the foot stays good when the next insertion moves the list's pointers.
  CPrintGroup& foot = *doc->GetGroups()[2];
  const std::int32_t footBefore = foot.GetBottom();
  const std::int32_t endBefore = doc->GetGroups()[3]->GetBottom();
  CPrintGroup& second8 = canvas.NewGroup(kGroupPositions);
  EXPECT_EQ(Kinds(*doc), (std::vector<std::int32_t>{5, 8, 8, 11, 21}));
  EXPECT_EQ(doc->GetGroups()[1].get(), &first8);
  // Among groups of one kind, the newer one goes behind the older.
  EXPECT_EQ(doc->GetGroups()[2].get(), &second8);
  // The new group starts where the one before it ends; the later ones move by its height.
  EXPECT_EQ(second8.GetBottom(), first8.GetTop());
  // Down means towards smaller y: a foot with its upper edge at -400 stands at -600 after a group
  // of height 200 goes in above it.
  EXPECT_EQ(foot.GetBottom(), footBefore - second8.GetHeight());
  EXPECT_EQ(doc->GetGroups()[4]->GetBottom(), endBefore - second8.GetHeight());
  EXPECT_EQ(canvas.CurrentGroup(), &second8);
  EXPECT_NE(first8.GetSymbol(), second8.GetSymbol());

  // The insert mode depends on the kind: 1 for positions, 0 for a free group.
  EXPECT_EQ(second8.GetInsertMode(), 1);
  EXPECT_EQ(canvas.NewGroup(kGroupFree).GetInsertMode(), 0);
  EXPECT_THROW(canvas.NewGroup(kGroupInvalid), QVTError);
}

TEST_F(CanvasGroupsTest, GroupChoicesOfFormsAndMasks) {
  auto mask = NewDoc(MorvDocKind::kMask);
  const std::vector<GroupChoice> choices = GroupChoices(*mask);
  // Must hold before the entries are indexed, hence ASSERT and not EXPECT.
  ASSERT_EQ(choices.size(), 8u);
  EXPECT_EQ(choices[0].name, "Bildschirmseite");
  EXPECT_EQ(choices[kGroupChoicePreselected].name, "Position Systemdaten");
  auto form = NewDoc(MorvDocKind::kForm);
  // The end group comes with the document, so it must not be offered for insertion.
  for (const GroupChoice& choice : GroupChoices(*form)) EXPECT_NE(choice.kind, kGroupEnd);
}

TEST_F(CanvasGroupsTest, EndGroupIsNeverCurrent) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  // A new form has just its end group. Choosing it leaves no current group, and without one
  // CommitText creates nothing and returns null.
  canvas.SetCurrentGroup(doc->GetGroups().back().get());
  EXPECT_EQ(canvas.CurrentGroup(), nullptr);
  EXPECT_EQ(canvas.CommitText("x"), nullptr);
}

// What the canvas shows is what a page prints: a text typed at a group's lower edge and
// an item moved below it take the edge down with them, and the later groups follow.
TEST_F(CanvasGroupsTest, GroupsGrowToHoldTypedAndMovedItems) {
  auto doc = NewDoc(MorvDocKind::kForm);
  // Without the grid, no snapping changes the positions compared below.
  doc->SetGridShown(false);
  DesignCanvas& canvas = CanvasOf(*doc);
  CPrintGroup& foot = canvas.NewGroup(kGroupFormFoot);
  CPrintGroup& end = *doc->GetGroups().back();
  const std::int32_t lower = foot.GetTop();
  // The point lies only 10 units above the lower edge, so the text has to reach past it.
  ASSERT_TRUE(canvas.SetInsertionAt({100, lower + 10}));
  CPrintText* text = canvas.CommitText("Vielen Dank");
  ASSERT_NE(text, nullptr);
  // Makes sure the case is a real one: the text ends below the old edge, so the checks after it
  // can only hold if the group grew.
  ASSERT_LT(text->Frame().GetTop(), lower);
  EXPECT_GE(text->Frame().GetTop(), foot.GetTop());
  // GetTop() is the foot's lower edge and GetBottom() the end group's upper edge; they must still
  // touch.
  EXPECT_EQ(end.GetBottom(), foot.GetTop());
  // The frame the group stores, which a page lays it out by, holds the text too.
  EXPECT_EQ(foot.Frame().GetTop(), foot.GetTop());

  // Shift moves the item behind the canvas's back, so the group is too short until
  // FitGroupsToItems runs.
  text->Shift(0, -500);
  const std::int32_t lowest = text->Frame().GetTop();
  canvas.FitGroupsToItems();
  EXPECT_EQ(foot.GetTop(), lowest);
  EXPECT_EQ(end.GetBottom(), lowest);
  EXPECT_EQ(foot.Frame().GetTop(), lowest);
  // Items inside their groups move nothing.
  canvas.FitGroupsToItems();
  EXPECT_EQ(foot.GetTop(), lowest);
}

TEST_F(CanvasGroupsTest, LocateCountsColumnsAndLinesFromTheGroupsUpperLeft) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  canvas.NewGroup(kGroupFormHead);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  // Columns and lines count from 1, so (1, 1) is the group's upper left corner itself. For (3, 2)
  // the point moves 2 * 100 to the right and 1 * 200 down.
  ASSERT_TRUE(canvas.Locate(1, 1));
  EXPECT_EQ(canvas.InsertionPoint(), (CPoint{0, group.GetBottom()}));
  ASSERT_TRUE(canvas.Locate(3, 2));
  EXPECT_EQ(canvas.InsertionPoint(), (CPoint{2 * kCharWidth, group.GetBottom() - kLineHeight}));

  const CPoint before = canvas.InsertionPoint();
  // Column 0 does not exist. The call reports the error through the user interface and returns
  // false, and the insertion point stays where it was.
  EXPECT_FALSE(canvas.Locate(0, 1));
  EXPECT_EQ(canvas.InsertionPoint(), before);
  ASSERT_EQ(ui_.errors.size(), 1u);
  // \xfc is the single-byte code of "ü"; the escape ends before the "l", which is no hex digit.
  EXPECT_EQ(ui_.errors[0], "Ung\xfcltige Position in Locate : x = 0, y = 1");
}

TEST_F(CanvasGroupsTest, TextsFollowTheInsertDirection) {
  auto doc = NewDoc(MorvDocKind::kForm);
  doc->SetGridShown(false);
  DesignCanvas& canvas = CanvasOf(*doc);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  // Makes the group 5000 high first, so that both texts have room and growth plays no part.
  canvas.GrowGroupToFit({0, group.GetBottom() - 5000, 100, group.GetBottom()});
  canvas.Locate(1, 1);
  CPrintText* first = canvas.CommitText("Kunde");
  CPrintText* second = canvas.CommitText("Ort");
  ASSERT_TRUE(first != nullptr && second != nullptr);
  const std::int32_t h = first->Frame().GetHeight();
  EXPECT_GT(h, 0);
  // In the default direction the next text starts one text height lower.
  EXPECT_EQ(second->Frame().GetBottom(), first->Frame().GetBottom() - h);
  EXPECT_EQ(second->GetControlType(), 3);

  // With the grid, the next text to the right starts one character after the first.
  auto grid = NewDoc(MorvDocKind::kForm);
  DesignCanvas& across = CanvasOf(*grid);
  across.NewGroup(kGroupFree);
  // Direction 1 sets texts side by side instead of below each other.
  across.SetInsertDirection(1);
  across.Locate(1, 1);
  CPrintText* left = across.CommitText("Kunde");
  CPrintText* right = across.CommitText("Ort");
  ASSERT_TRUE(left != nullptr && right != nullptr);
  // The next text starts on the first grid column at least one character past the previous text: a
  // right edge at 430 gives 600, one at 400 gives 500. The bounds below allow just this one
  // column.
  EXPECT_EQ(right->Frame().GetLeft() % kCharWidth, 0);
  EXPECT_GE(right->Frame().GetLeft(), left->Frame().GetRight() + kCharWidth);
  EXPECT_LT(right->Frame().GetLeft(), left->Frame().GetRight() + 2 * kCharWidth);
  EXPECT_EQ(right->Frame().GetBottom(), left->Frame().GetBottom());
}

TEST_F(CanvasGroupsTest, BulkModeKeepsTheLineAndGrowsNothing) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  const std::int32_t endTop = doc->GetGroups().back()->GetBottom();
  canvas.Locate(1, 1);
  // Switched on after Locate, so the line to be kept is already set.
  canvas.SetBulkMode(true);
  const std::int32_t y = canvas.InsertionPoint().y;
  for (const char* text : {"a", "b", "c", "d"}) canvas.CommitText(text);
  // Four texts would otherwise lead the insertion point down four times; in bulk mode it stays on
  // its line and the end group does not move, though all four texts are in the list.
  EXPECT_EQ(canvas.InsertionPoint().y, y);
  EXPECT_EQ(doc->GetGroups().back()->GetBottom(), endTop);
  EXPECT_EQ(group.GetItemList().size(), 4u);
}

TEST_F(CanvasGroupsTest, TheInsertionPointBelowTheGroupPushesLaterGroupsByWholeLines) {
  for (const bool grid : {true, false}) {
    auto doc = NewDoc(MorvDocKind::kForm);
    doc->SetGridShown(grid);
    DesignCanvas& canvas = CanvasOf(*doc);
    CPrintGroup& group = canvas.NewGroup(kGroupFree);
    CPrintGroup& end = *doc->GetGroups().back();
    const std::int32_t endBefore = end.GetBottom();
    // The target lies 3 * 200 + 10 = 610 units below the group's lower edge, on purpose not a
    // whole number of lines.
    canvas.MoveCursorTo(0, group.GetTop() - 3 * kLineHeight - 10);
    if (grid) {
      // With the grid, the group has grown until its lower edge is below the insertion point. The
      // end group moved by a multiple of 200, and by no more than 1000.
      EXPECT_LT(group.GetTop(), canvas.InsertionPoint().y) << "grid";
      EXPECT_EQ((endBefore - end.GetBottom()) % kLineHeight, 0) << "grid";
      EXPECT_LE(endBefore - end.GetBottom(), 5 * kLineHeight);
    } else {
      // Without the grid, moving the cursor does not push the groups.
      EXPECT_EQ(end.GetBottom(), endBefore);
    }
  }
}

TEST_F(CanvasGroupsTest, LinesEndOnGridPointsInsideTheGroup) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  canvas.lineWidth = 3;
  // Both x values lie between grid points, and the y lies 30 below the upper edge, so every
  // coordinate needs snapping.
  CPrintLine* line = canvas.DrawLine({130, group.GetBottom() - 30}, {940, group.GetBottom() - 30});
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetStart().x % kCharWidth, 0);
  EXPECT_EQ(line->GetEnd().x % kCharWidth, 0);
  EXPECT_EQ(line->GetStart().y % kLineHeight, 0);
  EXPECT_EQ(line->GetPenWidth(), 3);
  // Normalized so that top is the smaller value in both rectangles and the comparisons below mean
  // "inside the band".
  const CRect bounds = NormalizedRect(line->Frame().GetBounds());
  const CRect band = NormalizedRect(group.GetBounds());
  EXPECT_GE(bounds.top, band.top);
  EXPECT_LE(bounds.bottom, band.bottom);
  // The frame reaches out past the line's start and does not begin on it.
  EXPECT_LT(bounds.left, line->GetStart().x);

  EXPECT_EQ(canvas.DrawLine({100, -10}, {110, -20}), nullptr) << "both ends snap to one point";
}

TEST_F(CanvasGroupsTest, MovesBeyondTheLimitAreRefusedNotWrapped) {
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*doc);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  CPrintGroup& end = *doc->GetGroups().back();
  const std::int32_t endBefore = end.GetBottom();
  // A shift that would pass the limit is refused as a whole: the result is false and the end group
  // has not moved even a part of the way.
  EXPECT_FALSE(canvas.ShiftGroupsAfter(&group, -kCanvasLimit));
  EXPECT_EQ(end.GetBottom(), endBefore);
  // -2000000000 still fits into 32 bits, but lies close enough to their lower end that further
  // sums could wrap around. GrowGroupToFit returns nothing, so the end group's edge shows that it
  // was refused.
  canvas.GrowGroupToFit({0, -2000000000, 10, 0});
  EXPECT_EQ(end.GetBottom(), endBefore);
  canvas.MoveCursorTo(0, -2000000000);
  EXPECT_GE(canvas.InsertionPoint().y, -kCanvasLimit);
  EXPECT_EQ(end.GetBottom(), endBefore);

  auto huge = std::make_unique<CPrintGroup>();
  huge->SetID(kGroupFormHead);
  huge->SetSymbol("zzhuge");
  // The group is kCanvasLimit - 10 high and fits when taken alone; together with the groups
  // already there it does not. The unchanged kinds show that InsertGroup throws before it touches
  // the list.
  huge->Frame().SetRect({0, -kCanvasLimit + 10, 8000, 0});
  EXPECT_THROW(canvas.InsertGroup(std::move(huge)), QVTError);
  EXPECT_EQ(Kinds(*doc), (std::vector<std::int32_t>{10, 21}));
}

TEST_F(CanvasGroupsTest, HandleCodesOfPicturesAndLines) {
  const CRect picture{0, -1000, 2000, 0};  // upper edge 0, lower edge -1000
  // With a tolerance of 50, the middle gives a move, the corner at the smallest y gives lower
  // left, and a point 3000 to the right of the picture gives nothing.
  EXPECT_EQ(CheckSizeRect(picture, {1000, -500}, 50), kSizeMove);
  EXPECT_EQ(CheckSizeRect(picture, {0, -1000}, 50), kSizeLowerLeft);
  EXPECT_EQ(CheckSizeRect(picture, {5000, -500}, 50), kSizeNone);
  CPrintLine line;
  line.SetPoints({0, 0}, {1000, 0});
  // A point 10 beyond the end still grips it, with code 2; the middle of the line is no handle and
  // gives 0.
  EXPECT_EQ(line.IsSizeable({1010, 5}), 2);
  EXPECT_EQ(line.IsSizeable({500, 0}), 0);
}

}  // namespace
