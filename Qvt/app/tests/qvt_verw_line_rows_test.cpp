// The rows of the line-item window in logical units: the first under the line system
// data, line header and title groups, each further one under the row before it by the
// height of that row's group; a plain application answers nothing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"

namespace linerows {

// A maintenance over a mask with the special groups of the given heights, whose shown rows
// the test sets (true: a text line; none: an empty row).
class RowsVerw : public QVTVerw {
 public:
  explicit RowsVerw(const std::vector<std::pair<PrintGroupID, std::int32_t>>& groups) {
    auto mask = std::make_unique<QVTPrintDoc>();
    std::int32_t top = 0;
    for (const auto& [kind, height] : groups) {
      auto group = std::make_unique<CPrintGroup>();
      group->SetID(kind);
      group->SetRect(CRect{0, top - height, 8000, top});
      top -= height;
      mask->AddGroup(std::move(group));
    }
    SetMask(std::move(mask));
  }
  std::vector<std::optional<bool>> LineRowsShown() const override { return rows; }
  std::vector<std::optional<bool>> rows;

 protected:
  ~RowsVerw() override = default;
};

struct Releaser {
  void operator()(QVTApp* app) const { app->Release(); }
};

CPoint OriginOf(const QVTApp& app, int row) {
  CPoint point{-1, -1};
  app.GetLineOrigin(row, point);
  return point;
}

TEST(LineRows, EachRowLiesUnderTheGroupsAboveAndTheRowsBefore) {
  std::unique_ptr<RowsVerw, Releaser> verw(new RowsVerw({{kGroupPositionSystem, 100},
                                                         {kGroupPositionHead, 200},
                                                         {kGroupTitle, 50},
                                                         {kGroupPositions, 400},
                                                         {kGroupTextLine, 150}}));
  verw->rows = {false, true, std::nullopt, false};
  struct Case {
    int row;
    std::int32_t y;
  };
  // The first row under 100 + 200 + 50; a line takes 400, a text line 150, an empty row
  // nothing; rows behind those shown add nothing either.
  for (const Case& c : {Case{-3, -350}, Case{0, -350}, Case{1, -350}, Case{2, -750}, Case{3, -900},
                        Case{4, -900}, Case{5, -1300}, Case{12, -1300}}) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(OriginOf(*verw, c.row).x, 0);
    EXPECT_EQ(OriginOf(*verw, c.row).y, c.y);
  }
  // Without lines shown (the lines are not edited) every row is the first.
  verw->rows.clear();
  EXPECT_EQ(OriginOf(*verw, 7).y, -350);

  // A mask without special groups starts its rows at the page origin.
  std::unique_ptr<RowsVerw, Releaser> bare(new RowsVerw({}));
  bare->rows = {false};
  EXPECT_EQ(OriginOf(*bare, 2).y, 0);
}

TEST(LineRows, APlainApplicationLeavesThePoint) {
  std::unique_ptr<QVTApp, Releaser> app(new QVTApp());
  EXPECT_EQ(OriginOf(*app, 3).x, -1);
  EXPECT_EQ(OriginOf(*app, 3).y, -1);
}

}  // namespace linerows
