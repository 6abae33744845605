// Print groups: kind names and flag texts, the measuring constructor, the geometry that
// joins the groups of a document, the stored layout with group-relative items and the
// run-time drop of switched-off items, lookups and the script-generation helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/print/raster.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtappl/tools/tools_device.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/draw/recording_dc.h"

namespace {

using appltest::Bytes;

// The frame is set directly and no text is given, so the tests depend on the item's symbol and
// rectangle alone.
std::unique_ptr<CPrintText> TextItem(const char* symbol, const CRect& bounds) {
  auto item = std::make_unique<CPrintText>();
  item->SetSymbol(symbol);
  item->Frame().SetRect(bounds);
  return item;
}

// Fills the group by hand instead of through the measuring constructor, so the frame is exactly
// the given rectangle. Y grows upwards here: in {0, -1000, 8000, 0} the band starts at y = 0 and
// its lower edge, -1000, is what GetTop() returns.
std::unique_ptr<CPrintGroup> Band(PrintGroupID kind, const char* symbol, const CRect& bounds) {
  auto group = std::make_unique<CPrintGroup>();
  group->SetID(kind);
  group->SetSymbol(symbol);
  group->Frame().SetRect(bounds);
  return group;
}

// The group is not const because flush changes it while writing: it sets the extent and moves the
// items for a moment.
Bytes StoredGroup(CPrintGroup& group) {
  return appltest::WriteBinary([&](persistent_store& s) { group.flush(s); });
}

// The scope object must live until the load has finished, because the load mode decides whether
// items become absolute and whether switched-off ones are kept. The release() hands the object
// over, so the returned pointer is its single owner.
std::unique_ptr<CPrintGroup> LoadedGroup(const Bytes& bytes, bool designer) {
  qvtprint::ItemLoadScope mode(designer);
  std::unique_ptr<persistent> object;
  EXPECT_EQ(appltest::ReadBinary(bytes, [&](persistent_store& s) { object = persistent::load(s); }), 0);
  auto* group = dynamic_cast<CPrintGroup*>(object.get());
  EXPECT_NE(group, nullptr);
  object.release();
  return std::unique_ptr<CPrintGroup>(group);
}

// Loads in run-time mode. An empty result means that the load raised no QVTError, so a test
// expecting a message fails on it.
std::string LoadError(const Bytes& bytes) {
  try {
    (void)LoadedGroup(bytes, false);
  } catch (const QVTError& error) {
    return error.ErrorText().GetData();
  }
  return "";
}

TEST(PrintGroupNames, FlagTextsNameTheSetBitsEachWithAComma) {
  const struct {
    std::uint32_t flags;
    const char* text;
  } cases[] = {
      {0x80A8, "AlignFloat,AutoReset,EndPrint,"},
      {3, "StartPage,EndPage,"},
      {0, ""},
      {0x8000 | 0x10000, ""},
      {0x4400, "AlingFloatLeft,ChangeLine,"},
  };
  // Unnamed bits are skipped silently: 0x80A8 is 0x8000 + 0x80 + 0x20 + 0x08, yet it gives three
  // names, because 0x8000 has none, as the fourth case shows. The comparison is exact, including
  // the trailing comma and the spelling of each name.
  for (const auto& c : cases) EXPECT_EQ(GroupFlagText(c.flags), c.text) << std::hex << c.flags;
  EXPECT_STREQ(GroupName(kGroupFormFoot), "Formularfuss");
  EXPECT_EQ(GroupName(kGroupKeyEditor), appltest::Ansi("Schlüsseleditor"));
  EXPECT_STREQ(GroupName(kGroupEnd), "Ende");
  // A number without a kind still gives a printable text, not a null pointer.
  EXPECT_STREQ(GroupName(57), "Invalid");
}

TEST(PrintGroupConstruction, TheDesignerBandIsAsHighAsTheKindsNameInTheTitleFont) {
  qvtdraw::RecordingDc screen;
  CPrintGroup titel(screen, kGroupTitle, 6000, kMapHiEnglish, nullptr, 0x49, 40);
  // The height depends on the font metrics of the device, so it is read back and serves as the
  // reference for the checks below.
  const std::int32_t height = -titel.Frame().GetTop();
  EXPECT_GT(height, 0);
  EXPECT_EQ(titel.Frame().GetBounds(), (CRect{0, -height, 6000, 0}));
  EXPECT_EQ(titel.GetBandColor(), 255u);
  EXPECT_EQ(titel.GetGroupFlags(), 0x49u);
  EXPECT_EQ(titel.GetOrder(), 40);
  EXPECT_EQ(titel.GetInsertMode(), 1);
  EXPECT_EQ(titel.ObjID(), 3);

  CPrintGroup leftward(screen, kGroupTitle, -6000, kMapHiEnglish, nullptr, 0, 0);
  // A negative width extends the band to the left of zero, and the rectangle still comes out
  // ordered with left below right.
  EXPECT_EQ(leftward.Frame().GetBounds(), (CRect{-6000, -height, 0, 0}));
  EXPECT_EQ(leftward.GetInsertMode(), 1);

  // The title of a longer name in a low-resolution mode is lower, never empty.
  CPrintGroup coarse(screen, kGroupLastFormFoot, 600, kMapLoEnglish, nullptr, 0x90, 70);
  EXPECT_GT(-coarse.Frame().GetTop(), 0);
  // A low-English unit is 0.01 inch and a high-English one 0.001 inch, so the same kind of title
  // measures fewer units here.
  EXPECT_LT(-coarse.Frame().GetTop(), height);
  EXPECT_EQ(coarse.GetInsertMode(), 0);
}

TEST(PrintGroupGeometry, BandsReachDownToTheNextGroupAndTheLastKeepsItsOwnTop) {
  QVTPrintDoc doc;
  doc.AddGroup(Band(kGroupFormHead, "zzkopf", {0, -300, 8000, 0}));
  doc.AddGroup(Band(kGroupPositions, "zzpos", {0, -1300, 8000, -1000}));
  const CPrintGroup& head = *doc.GetGroups()[0];
  const CPrintGroup& last = *doc.GetGroups()[1];
  // The head's own frame ends at -300, but the next group starts at -1000, so the head reaches
  // down to there and its height is 1000. The last group has no successor and keeps -1300.
  EXPECT_EQ(head.GetTop(), -1000);
  EXPECT_EQ(head.GetBounds(), (CRect{0, -1000, 8000, 0}));
  EXPECT_EQ(head.GetHeight(), 1000);
  EXPECT_EQ(last.GetTop(), -1300);
  EXPECT_EQ(last.GetBounds(), (CRect{0, -1300, 8000, -1000}));

  CPrintGroup& band = *doc.GetGroups()[0];
  const struct {
    CPoint point;
    bool hit;
  } cases[] = {
      {{0, 0}, true},        {{7998, -999}, true},  {{7999, -500}, false},
      {{-1, -500}, false},   {{100, -1000}, false}, {{100, 1}, false},
  };
  // The cases fix the edges: x from 0 to 7998 and y from 0 down to -999 hit. The point at y = -999
  // lies far below the head's own frame, so the test must use the joined bounds.
  for (const auto& c : cases) {
    EXPECT_EQ(band.GroupHit(c.point) != nullptr, c.hit) << c.point.x << "," << c.point.y;
  }
}

TEST(PrintGroupGeometry, RealBoundsUniteTheItemsAndShiftMovesBandAndItemsDown) {
  auto group = Band(kGroupFormHead, "zzkopf", {0, -1000, 8000, 0});
  // Without items the band's own frame stands in for the real bounds.
  EXPECT_EQ(group->GetRealBounds(), (CRect{0, -1000, 8000, 0}));
  group->AddItem(TextItem("zza", {100, -300, 900, -100}));
  auto line = std::make_unique<CPrintLine>();
  // This frame has no height. A union that skips empty rectangles, as the Win32 UnionRect does,
  // would lose the line and end at -300 instead of -700.
  line->Frame().SetRect({200, -700, 2500, -700});
  line->SetPoints({200, -700}, {2500, -700});
  group->AddItem(std::move(line));
  EXPECT_EQ(group->GetRealBounds(), (CRect{100, -700, 2500, -100}));

  group->Shift(50, -100);  // vertical only
  EXPECT_EQ(group->Frame().GetBounds(), (CRect{0, -1100, 8000, -100}));
  const auto& moved = static_cast<const CPrintLine&>(*group->GetItemList()[1]);
  EXPECT_EQ(moved.GetStart(), (CPoint{200, -800}));
  group->ShiftGroup(50, 0);
  // Both moves add up: x is 100 + 50 from ShiftGroup, y is -300 - 100 from the earlier Shift.
  EXPECT_EQ(group->GetItemList()[0]->Frame().GetBounds(), (CRect{150, -400, 950, -200}));
  EXPECT_EQ(static_cast<const CPrintLine&>(*group->GetItemList()[1]).GetEnd(), (CPoint{2550, -800}));

  EXPECT_EQ(group->Hit({500, -300}), group->GetItemList()[0].get());
  // DrawBand normally sets this rectangle; here it is set by hand to test the hit without drawing.
  // Off the title and the items, a point inside the band hits nothing.
  group->SetTitleRect({7000, -100, 8000, 0});
  EXPECT_EQ(group->Hit({7500, -50}), group.get());
  EXPECT_EQ(group->Hit({5000, -500}), nullptr);
}

TEST(PrintGroupItems, FormatRescaleDrawAndMoveGoThroughTheItemsOwnOperations) {
  auto group = Band(kGroupPositions, "zzpos", {0, -1000, 8000, 0});
  auto amount = std::make_unique<CPrintData>();
  amount->Frame().SetRect({100, -300, 900, -100});
  // The length must be set before Alloc and the buffer must exist before Copy. Length 8 with 2
  // decimals turns 12.5 into "   12,50", padded on the left and with a decimal comma.
  amount->GetValue().SetLaTy(8, 2);
  amount->GetValue().Alloc();
  amount->GetValue().Copy("12.5");
  // The group takes over the item, so this reference stays valid only as long as the group keeps
  // it.
  CPrintData& data = *amount;
  group->AddItem(std::move(amount));
  auto line = std::make_unique<CPrintLine>();
  line->Frame().SetRect({0, -500, 100, -400});
  line->SetPoints({0, -500}, {100, -400});
  CPrintLine& diagonal = *line;
  group->AddItem(std::move(line));
  auto hidden = TextItem("zzweg", {100, -900, 500, -800});
  hidden->Flags().SetFlag(1);  // invisible
  group->AddItem(std::move(hidden));

  group->Format();
  EXPECT_EQ(data.GetText(), "   12,50");

  // A diagonal line is hit on its course only, through its own test.
  EXPECT_EQ(group->Hit({50, -450}), &diagonal);
  // The point lies inside the line's frame but 40 units above its course, which passes through y =
  // -450 at x = 50.
  EXPECT_EQ(group->Hit({50, -410}), nullptr);

  group->ChangeMapMode(kMapLoEnglish, kMapHiEnglish);
  // From 0.01 inch to 0.001 inch every coordinate is multiplied by ten: 100 becomes 1000 and -300
  // becomes -3000.
  EXPECT_EQ(data.Frame().GetBounds(), (CRect{1000, -3000, 9000, -1000}));
  EXPECT_EQ(diagonal.GetEnd(), (CPoint{1000, -4000}));
  EXPECT_EQ(group->Frame().GetBounds(), (CRect{0, -1000, 8000, 0}));  // the band stays

  qvtdraw::RecordingDc dc;
  {
    GDICache cache(dc, qvtdraw::kMmText);
    group->DrawItems(cache, nullptr);
  }
  bool drewLine = false, drewHidden = false;
  for (const std::string& drawn : dc.Lines()) {
    // Only the start of the record is compared, so the test fixes the rescaled end points but not
    // the pen.
    drewLine = drewLine || drawn.starts_with("line 0,-5000 1000,-4000");
    drewHidden = drewHidden || drawn.find("zzweg") != std::string::npos;
  }
  EXPECT_TRUE(drewLine);
  EXPECT_FALSE(drewHidden);

  // The designer's drag moves the group vertically only and keeps the hit point's y.
  group->Frame().SetPoint({4000, -500});
  // The 200 lowers the band from 0 to -200, the amount from -1000 to -1200 and the hit point from
  // -500 to -700. The 300 has no effect on x.
  group->MoveTo({300, 200}, nullptr);
  EXPECT_EQ(group->Frame().GetBounds(), (CRect{0, -1200, 8000, -200}));
  EXPECT_EQ(data.Frame().GetBounds(), (CRect{1000, -3200, 9000, -1200}));
  EXPECT_EQ(diagonal.GetStart(), (CPoint{0, -5200}));
  EXPECT_EQ(group->Frame().GetHitPoint(), (CPoint{0, -700}));
}

TEST(PrintGroupItems, TheBandKeepsItsTitleRectangleForTheHitTest) {
  auto group = Band(kGroupFormHead, "zzkopf", {0, -400, 600, 0});
  group->SetBandColor(255);
  qvtdraw::RecordingDc dc;
  GDICache cache(dc, qvtdraw::kMmText);
  const CRect client{0, -300, 600, 0};
  // Besides drawing, this call stores the title rectangle that Hit uses afterwards.
  group->DrawBand(cache, client, nullptr);
  const CRect title = group->GetTitleRect();
  ASSERT_FALSE(dc.Lines().empty());
  EXPECT_EQ(dc.Lines()[0], "line 0,0 600,0 pen #0000ff w0");
  EXPECT_EQ(title.right, 599);
  EXPECT_LT(title.left, title.right);
  EXPECT_EQ(group->Hit({title.left, title.top}), group.get());

  // Outside the window nothing is drawn and the title cannot be hit.
  group->Frame().SetRect({0, -2000, 600, -1000});
  dc.Clear();
  group->DrawBand(cache, client, nullptr);
  EXPECT_TRUE(dc.Lines().empty());
  EXPECT_EQ(group->Hit({title.left, title.top}), nullptr);
}

TEST(PrintGroupStore, ItemsAreStoredRelativeToTheGroupAndAGroupWithoutItemsStoresItsRightEdge) {
  auto empty = Band(kGroupFormFoot, "zzfuss", {0, -2400, 7000, -2000});
  (void)StoredGroup(*empty);
  // With no items the width is the band's right edge, 7000; the height is 2400 - 2000 = 400.
  EXPECT_EQ(empty->GetExtent(), (CSize{7000, 400}));

  auto group = Band(kGroupFormHead, "zzkopf", {0, -1600, 8000, -1000});
  group->AddItem(TextItem("zza", {100, -1300, 900, -1100}));
  group->GetTextList() = {"bkname", "bknr"};
  group->SetRecordText("bkname = \"x\";");
  group->SetConditionScript("RETURN 0;");
  const Bytes bytes = StoredGroup(*group);
  EXPECT_EQ(group->GetItemList()[0]->Frame().GetBounds(), (CRect{100, -1300, 900, -1100}));  // shifted back
  // With items the width is their right edge, 900, not the band's 8000; the height still comes
  // from the band, 1600 - 1000 = 600.
  EXPECT_EQ(group->GetExtent(), (CSize{900, 600}));

  std::unique_ptr<CPrintGroup> designer = LoadedGroup(bytes, true);
  ASSERT_EQ(designer->GetItemList().size(), 1u);
  EXPECT_EQ(designer->GetItemList()[0]->Frame().GetBounds(), (CRect{100, -1300, 900, -1100}));
  EXPECT_EQ(designer->GetTextList(), group->GetTextList());
  EXPECT_EQ(designer->GetConditionScript(), "RETURN 0;");
  // Storing the designer's copy again must give identical bytes, so no stored part may be lost or
  // changed by a load.
  EXPECT_EQ(StoredGroup(*designer), bytes);

  std::unique_ptr<CPrintGroup> runTime = LoadedGroup(bytes, false);
  // The group starts at -1000, so the item's -1300 is stored as -300. The designer load adds the
  // start again; the run-time load leaves the stored value.
  EXPECT_EQ(runTime->GetItemList()[0]->Frame().GetBounds(), (CRect{100, -300, 900, -100}));  // relative
}

TEST(PrintGroupStore, ARunTimeLoadDropsSwitchedOffItemsThatTheDesignerKeeps) {
  auto group = Band(kGroupFormHead, "zzkopf", {0, -1000, 8000, 0});
  group->AddItem(TextItem("zzan", {0, -200, 100, 0}));
  auto off = TextItem("zzaus", {0, -400, 100, -200});
  off->Flags().SetFlag(kItemSwitchedOff);
  group->AddItem(std::move(off));
  const Bytes bytes = StoredGroup(*group);
  // The drop happens on loading, not on storing: the same bytes still give the designer both
  // items.
  EXPECT_EQ(LoadedGroup(bytes, true)->GetItemList().size(), 2u);
  std::unique_ptr<CPrintGroup> runTime = LoadedGroup(bytes, false);
  ASSERT_EQ(runTime->GetItemList().size(), 1u);
  EXPECT_EQ(runTime->GetItemList()[0]->GetSymbol(), "zzan");
}

TEST(PrintGroupStore, DamagedGroupsGiveClearErrors) {
  auto outer = Band(kGroupFormHead, "zzkopf", {0, -1000, 8000, 0});
  outer->AddItem(Band(kGroupTitle, "zzinnen", {0, -500, 8000, -100}));
  // AddItem and flush accept a group inside a group; it is the load that rejects it.
  EXPECT_EQ(LoadError(StoredGroup(*outer)), "Invalid Object Type");

  auto group = Band(kGroupFormHead, "zzkopf", {0, -1000, 8000, 0});
  group->AddItem(TextItem("zza", {0, -200, 100, 0}));
  const Bytes good = StoredGroup(*group);
  // The item count follows the header and the item part; find it by storing a group
  // with another count and comparing.
  group->AddItem(TextItem("zzb", {0, -200, 100, 0}));
  // Both texts have the same rectangle, so the extent stays equal and the first differing byte is
  // the low byte of the count, 1 against 2.
  const Bytes two = StoredGroup(*group);
  std::size_t at = 0;
  while (at < good.size() && good[at] == two[at]) ++at;
  ASSERT_LT(at + 4, good.size());
  // The largest signed value, one that is negative when read as signed, and a modest count that
  // still exceeds the single stored item.
  for (const std::uint32_t count : {0x7FFFFFFFu, 0x80000000u, 1000u}) {
    Bytes bad = good;
    // The count is stored low byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
    for (int i = 0; i < 4; ++i) bad[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(count >> (8 * i));
    EXPECT_NE(LoadError(bad).find("Load - File Corrupt Error: group items"), std::string::npos) << count;
  }
}

TEST(PrintGroupLookup, SymbolsFieldsReplacementAndGeneratedScript) {
  auto group = Band(kGroupFormHead, "zzkopf", {0, -1000, 8000, 0});
  group->AddItem(TextItem("zzkopf", {0, -200, 100, 0}));
  auto edit = std::make_unique<CPrintEdit>();
  edit->SetSymbol("zzedit");
  DBFieldBase field(4, 8);
  edit->Binding().SetLinkedField(&field);
  CPrintEdit* editItem = edit.get();
  group->AddItem(std::move(edit));
  // An item carries the same symbol, but the group itself is found before its items.
  EXPECT_EQ(group->FindSymbol("zzkopf"), group.get());
  EXPECT_EQ(group->FindSymbol("zzedit"), editItem);
  EXPECT_EQ(group->FindSymbol("ZZEDIT"), nullptr);
  EXPECT_EQ(group->FindDField(&field), editItem);
  // The plain text item has no linked field, yet a null search must not match it.
  EXPECT_EQ(group->FindDField(nullptr), nullptr);

  // The new item takes the old one's place in the list, and the caller receives the old one.
  // Holding it in old keeps editItem valid for the second call, which finds it no longer in the
  // group and returns null.
  std::unique_ptr<CPrintItem> old = group->ReplaceObject(editItem, TextItem("zzneu", {0, 0, 1, 1}));
  EXPECT_EQ(old.get(), editItem);
  EXPECT_EQ(group->GetItemList()[1]->GetSymbol(), "zzneu");
  EXPECT_EQ(group->ReplaceObject(editItem, TextItem("zzx", {})), nullptr);

  group->Generated().AddDeclaration("zzkopfbknr");
  group->Generated().AddDeclaration("zzkopfbknr");
  group->Generated().AddDeclaration("zzkopfbkname");
  // A repeated declaration is dropped and the order of first insertion is kept; AddCalc treats
  // repeated lines the same way.
  EXPECT_EQ(group->Generated().GetGeneratedDeclarations(), "EXTERN DBFIELD zzkopfbknr;\nEXTERN DBFIELD zzkopfbkname;\n");
  group->Generated().AddCalc("zzkopfbknr = bknr;");
  group->Generated().AddCalc("zzkopfbknr = bknr;");
  EXPECT_EQ(group->Generated().GetGeneratedData(), "zzkopfbknr = bknr;\n");

  group->SetEndText("PRINT \"Ende\";");
  // The end text counts as formula text, so a search through symbols alone must not find it.
  EXPECT_TRUE(group->SearchData(CSearchDoc(kSearchFormulas, "Ende")));
  EXPECT_FALSE(group->SearchData(CSearchDoc(kSearchSymbols, "Ende")));
}

}  // namespace
