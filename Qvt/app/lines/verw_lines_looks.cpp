// The looks of the line-item window's groups: each row's group formatted over its line,
// and the groups above the rows as they stand.
#include "Qvt/app/lines/line_groups.h"
#include "Qvt/app/lines/verw_lines.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"

namespace {

CPrintGroup* MaskGroup(const QVTPrintDoc* mask, PrintGroupID kind) {
  if (mask == nullptr) return nullptr;
  for (const auto& group : mask->GetGroups())
    if (group->ID() == kind) return group.get();
  return nullptr;
}

// The mask's script program, which formats the items.
dvrun::MacMacro* MaskProgram(const QVTPrintDoc* mask) { return mask != nullptr ? mask->GetMac() : nullptr; }

}  // namespace

bool VerwLines::HasWindow() const {
  return owner.positionsWindow_ != nullptr && owner.positionsWindow_->window != nullptr;
}

PosGroupLook VerwLines::RowLook(std::int32_t n, const PosLine& row) {
  if (!HasWindow() || buffer == nullptr) return {};
  CPrintGroup* group = MaskGroup(context.GetMask(), row.IsText() ? kGroupTextLine : kGroupPositions);
  if (group == nullptr) return {};
  buffer->Hold(n, row);
  return LookOf(*group, MaskProgram(context.GetMask()), context.UserLevel());
}

std::vector<PosGroupLook> VerwLines::HeadLooks() {
  std::vector<PosGroupLook> looks;
  if (!HasWindow()) return looks;
  for (const PrintGroupID kind : {kGroupPositionSystem, kGroupPositionHead, kGroupTitle}) {
    CPrintGroup* group = MaskGroup(context.GetMask(), kind);
    looks.push_back(group != nullptr ? LookOf(*group, MaskProgram(context.GetMask()), context.UserLevel()) : PosGroupLook{});
  }
  return looks;
}
