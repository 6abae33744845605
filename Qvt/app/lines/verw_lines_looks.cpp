// The looks of the line-item window's groups: each row's group formatted over its line,
// and the groups above the rows as they stand.
#include "Qvt/app/lines/line_groups.h"
#include "Qvt/app/lines/verw_lines.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"

namespace {

CPrintGroup* MaskGroup(const QVTApp& app, PrintGroupID kind) {
  const QVTPrintDoc* mask = app.GetMask();
  if (mask == nullptr) return nullptr;
  for (const auto& group : mask->GetGroups())
    if (group->ID() == kind) return group.get();
  return nullptr;
}

// The mask's script program, which formats the items.
dvrun::MacMacro* MaskProgram(const QVTApp& app) { return app.GetMask() != nullptr ? app.GetMask()->GetMac() : nullptr; }

}  // namespace

bool VerwLines::HasWindow() const {
  return verw.Lines().positionsWindow_ != nullptr && verw.Lines().positionsWindow_->window != nullptr;
}

PosGroupLook VerwLines::RowLook(std::int32_t n, const PosLine& row) {
  if (!HasWindow() || buffer == nullptr) return {};
  CPrintGroup* group = MaskGroup(verw, row.IsText() ? kGroupTextLine : kGroupPositions);
  if (group == nullptr) return {};
  buffer->Hold(n, row);
  return LookOf(*group, MaskProgram(verw), verw.UserLevel());
}

std::vector<PosGroupLook> VerwLines::HeadLooks() {
  std::vector<PosGroupLook> looks;
  if (!HasWindow()) return looks;
  for (const PrintGroupID kind : {kGroupPositionSystem, kGroupPositionHead, kGroupTitle}) {
    CPrintGroup* group = MaskGroup(verw, kind);
    looks.push_back(group != nullptr ? LookOf(*group, MaskProgram(verw), verw.UserLevel()) : PosGroupLook{});
  }
  return looks;
}
