// New groups and the orders of groups and items that the designer's list pages and canvas
// write back. A list that no longer matches the document is an error of the command: the
// document is checked first and changed only when every name is found.
#include <algorithm>

#include "Morv/core/forms/morv_doc.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/draw/recording_dc.h"

namespace {

CPrintGroup* GroupOf(const QVTPrintDoc::GroupList& groups, const CString& symbol) {
  for (const auto& group : groups) {
    if (group->GetSymbol() == symbol) return group.get();
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<CPrintGroup> CMorvDoc::MakeGroup(PrintGroupID kind) {
  const PrintGroupTable* row = GetGroupTable();
  // An info list has no table of its own; it offers the forms' groups.
  if (row == nullptr && kind_ == MorvDocKind::kInfoList) row = GetPrintGroupTable(kGroupTableForm);
  while (row != nullptr && row->kind != kGroupTableEnd && row->kind != kind) ++row;
  if (kind == kGroupInvalid || row == nullptr || row->kind == kGroupTableEnd) throw QVTError("Ungueltige GruppenID");
  qvtdraw::RecordingDc screen;
  auto group = std::make_unique<CPrintGroup>(screen, kind, kMorvGroupWidth, MapMode(),
                                             IsGridShown() ? &GetGrid() : nullptr, row->flags, row->order);
  group->SetSymbol(Symbols().MakeUniqueSymbol(group->StandardSymbol()));
  group->SetInsertMode();
  return group;
}

void CMorvDoc::ReorderItems(CPrintGroup& group, const std::vector<CString>& symbols) {
  CPrintGroup::ItemList& items = group.GetItemList();
  auto named = [&](const CString& symbol) {
    return std::find_if(items.begin(), items.end(), [&](const auto& item) { return item->GetSymbol() == symbol; });
  };
  for (const CString& symbol : symbols) {
    if (named(symbol) == items.end()) throw QVTError("PrintItemListe inkonsistent");
  }
  CPrintGroup::ItemList ordered;
  for (const CString& symbol : symbols) {
    auto found = named(symbol);
    if (found != items.end()) {
      ordered.push_back(std::move(*found));
      items.erase(found);
    }
  }
  items = std::move(ordered);
  SetModified(true);
}

void CMorvDoc::ReorderGroups(const std::vector<CString>& symbols) {
  const GroupList& groups = GetGroups();
  for (const CString& symbol : symbols) {
    if (GroupOf(groups, symbol) == nullptr) throw QVTError("PrintGruppenListe inkonsistent");
  }
  GroupList ordered;
  auto take = [&](CPrintGroup* group) {
    const std::int32_t height = group->GetHeight();
    std::unique_ptr<CPrintGroup> taken = TakeGroup(group);
    taken->Shift(0, -taken->GetBottom());
    return std::make_pair(std::move(taken), height);
  };
  std::vector<std::int32_t> heights;
  for (const CString& symbol : symbols) {
    CPrintGroup* group = GroupOf(groups, symbol);
    if (group == nullptr) continue;  // named twice: taken already
    auto [taken, height] = take(group);
    ordered.push_back(std::move(taken));
    heights.push_back(height);
  }
  for (const auto& group : groups) {
    if (group->ID() != kGroupEnd) continue;
    auto [taken, height] = take(group.get());
    ordered.push_back(std::move(taken));
    heights.push_back(height);
    break;
  }
  while (!groups.empty()) TakeGroup(groups.front().get());
  hits_.clear();
  currentHit_ = 0;
  std::int32_t above = 0;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    ordered[i]->Shift(0, -above);
    above += heights[i];
    AddGroup(std::move(ordered[i]));
  }
  SetModified(true);
}
