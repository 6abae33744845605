// Where the rows of the line-item window lie in logical units (y up, from the window's
// page origin): the line system data, line header and title groups stand above the first
// row, and each row takes the height of the group its line is drawn with.
#include <cstdlib>

#include "Qvt/app/lines/maintenance_lines.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"

namespace {

// The height of the mask's special group of a kind (the last of that kind in stored
// order, as the window takes it); 0 when the mask has none.
std::int32_t GroupHeight(const QVTPrintDoc* mask, PrintGroupID kind) {
  std::int32_t height = 0;
  if (mask == nullptr) return height;
  for (const auto& group : mask->GetGroups())
    if (group->ID() == kind) height = std::abs(group->GetHeight());
  return height;
}

}  // namespace

std::vector<std::optional<bool>> MaintenanceLines::LineRowsShown() const {
  std::vector<std::optional<bool>> rows;
  PosLineEditor* editor = LineEditor();
  if (editor == nullptr) return rows;
  for (const std::optional<PosLine>& line : editor->View().Snapshot().rows)
    rows.push_back(line.has_value() ? std::optional<bool>(line->IsText()) : std::nullopt);
  return rows;
}

CPoint LineRowOrigin(const QVTPrintDoc* mask, const std::vector<std::optional<bool>>& rows, int row) {
  CPoint point{0, -(GroupHeight(mask, kGroupPositionSystem) + GroupHeight(mask, kGroupPositionHead) +
                      GroupHeight(mask, kGroupTitle))};
  if (row < 2) return point;
  const std::int32_t lineHeight = GroupHeight(mask, kGroupPositions);
  const std::int32_t textHeight = GroupHeight(mask, kGroupTextLine);
  for (std::size_t above = 0; above + 2 <= static_cast<std::size_t>(row) && above < rows.size(); ++above) {
    if (!rows[above].has_value()) continue;
    point.y -= *rows[above] ? textHeight : lineHeight;
  }
  return point;
}
