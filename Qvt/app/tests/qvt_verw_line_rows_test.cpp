// The rows of the line-item window in logical units: the first under the line system
// data, line header and title groups, each further one under the row before it by the
// height of that row's group; a plain application answers nothing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Qvt/app/lines/maintenance_lines.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"

namespace linerows {

// A mask with the special groups of the given heights.
std::unique_ptr<QVTPrintDoc> MaskWith(const std::vector<std::pair<PrintGroupID, std::int32_t>>& groups) {
  auto mask = std::make_unique<QVTPrintDoc>();
  std::int32_t top = 0;
  for (const auto& [kind, height] : groups) {
    auto group = std::make_unique<CPrintGroup>();
    group->SetID(kind);
    group->Frame().SetRect(CRect{0, top - height, 8000, top});
    top -= height;
    mask->AddGroup(std::move(group));
  }
  return mask;
}

struct Releaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};

CPoint OriginOf(const QVTApp& app, int row) {
  CPoint point{-1, -1};
  app.Links().Questions().GetLineOrigin(row, point);
  return point;
}

TEST(LineRows, EachRowLiesUnderTheGroupsAboveAndTheRowsBefore) {
  const std::unique_ptr<QVTPrintDoc> mask = MaskWith({{kGroupPositionSystem, 100},
                                                      {kGroupPositionHead, 200},
                                                      {kGroupTitle, 50},
                                                      {kGroupPositions, 400},
                                                      {kGroupTextLine, 150}});
  // true: a text line; none: an empty row.
  const std::vector<std::optional<bool>> rows = {false, true, std::nullopt, false};
  struct Case {
    int row;
    std::int32_t y;
  };
  // The first row under 100 + 200 + 50; a line takes 400, a text line 150, an empty row
  // nothing; rows behind those shown add nothing either.
  for (const Case& c : {Case{-3, -350}, Case{0, -350}, Case{1, -350}, Case{2, -750}, Case{3, -900},
                        Case{4, -900}, Case{5, -1300}, Case{12, -1300}}) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(LineRowOrigin(mask.get(), rows, c.row).x, 0);
    EXPECT_EQ(LineRowOrigin(mask.get(), rows, c.row).y, c.y);
  }
  // Without lines shown (the lines are not edited) every row is the first.
  EXPECT_EQ(LineRowOrigin(mask.get(), {}, 7).y, -350);

  // A mask without special groups starts its rows at the page origin.
  EXPECT_EQ(LineRowOrigin(MaskWith({}).get(), {false}, 2).y, 0);
}

TEST(LineRows, AMaintenanceOutsideItsLinesPutsEveryRowUnderTheGroups) {
  struct MaskedVerw : QVTVerw {
    MaskedVerw() { ScreenMask().Set(MaskWith({{kGroupPositionSystem, 100}, {kGroupPositions, 400}})); }
  };
  std::unique_ptr<QVTApp, Releaser> verw(new MaskedVerw());
  EXPECT_EQ(OriginOf(*verw, 1).y, -100);
  EXPECT_EQ(OriginOf(*verw, 4).y, -100);
}

TEST(LineRows, APlainApplicationLeavesThePoint) {
  std::unique_ptr<QVTApp, Releaser> app(new QVTApp());
  EXPECT_EQ(OriginOf(*app, 3).x, -1);
  EXPECT_EQ(OriginOf(*app, 3).y, -1);
}

}  // namespace linerows
