// The line-item window's layout from the mask's special groups.
#include "Qvt/app/lines/line_layout.h"

#include <algorithm>
#include <cstdlib>

#include "Qvt/app/qvt_app.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"

namespace {

// A key column the line group does not show is as wide as this many mask units per
// character of the key field.
constexpr std::int32_t kUnitsPerCharacter = 100;
constexpr std::int32_t kMinimumKeyWidth = 400;

struct ShownField {
  DField* field;
  std::int32_t left;
  std::int32_t width;
  std::string title;
};

// The data items of group that the level shows and that are bound to a field, by their
// left edges.
std::vector<ShownField> ShownFields(const CPrintGroup& group, std::int32_t level) {
  std::vector<ShownField> shown;
  const std::int32_t origin = group.GetBounds().left;
  for (const auto& item : group.GetItemList()) {
    CPrintData* data = item->IsCPrintData();
    if (data == nullptr || !data->IsDisplay(level)) continue;
    auto* field = dynamic_cast<DField*>(data->Binding().GetLinkedField());
    if (field == nullptr) continue;
    shown.push_back({field, item->Frame().GetLeft() - origin, std::abs(item->Frame().GetWidth()), {}});
  }
  std::stable_sort(shown.begin(), shown.end(), [](const ShownField& a, const ShownField& b) { return a.left < b.left; });
  return shown;
}

// The text of the first fixed text in groups whose left edge lies within the column.
std::string TitleOver(const std::vector<const CPrintGroup*>& groups, std::int32_t left, std::int32_t width) {
  for (const CPrintGroup* group : groups) {
    const std::int32_t origin = group->GetBounds().left;
    for (const auto& item : group->GetItemList()) {
      const auto* text = dynamic_cast<const CPrintText*>(item.get());
      if (text == nullptr) continue;
      const std::int32_t at = item->Frame().GetLeft() - origin;
      if (at >= left && at < left + std::max(width, 1)) return std::string(text->GetText().c_str());
    }
  }
  return {};
}

std::int32_t FieldLength(const DField* field) { return field != nullptr ? field->GetLa() : 0; }

// The fields of the items of the text-line group that the level shows and edits after the
// item of the position text, in the group's order: the further lines of a multi-line text.
std::vector<DField*> TextsAfter(const CPrintGroup& group, const DField* text, const QVTMask* positions,
                               std::int32_t level) {
  // Only fields of the line's record (of any record type: their values lie in the
  // position mask's record buffer); a field of another table is no text of the line.
  const auto ownField = [positions](const DField* field) {
    if (positions == nullptr || positions->RecordBuffer() == nullptr) return false;
    const char* value = field->GetData();
    const char* record = positions->RecordBuffer();
    return value != nullptr && value >= record && value < record + positions->BufferLength();
  };
  std::vector<DField*> texts;
  bool after = false;
  for (const auto& item : group.GetItemList()) {
    CPrintData* data = item->IsCPrintData();
    if (data == nullptr || !data->IsDisplay(level)) continue;
    auto* field = dynamic_cast<DField*>(data->Binding().GetLinkedField());
    if (field == nullptr) continue;
    if (field == text) {
      after = true;
    } else if (after && item->IsEdit(level) && ownField(field) &&
               std::find(texts.begin(), texts.end(), field) == texts.end()) {
      texts.push_back(field);
    }
  }
  return texts;
}

}  // namespace

PosLineLayout BuildPosLineLayout(const QVTApp& app, PosLineFields* fields) {
  PosLineLayout layout;
  PosLineFields found;
  found.text = app.JobFields().JobField(poslines::kPositionTextField);
  DField* key = app.JobFields().JobField(poslines::kLineKeyField);
  const CPrintGroup* lineGroup = nullptr;
  const CPrintGroup* textGroup = nullptr;
  std::vector<const CPrintGroup*> titleGroups;
  const QVTPrintDoc* mask = app.ScreenMask().Document();
  if (mask != nullptr) {
    for (const auto& group : mask->GetGroups()) {
      switch (group->ID()) {
        case kGroupPositions:
          if (lineGroup == nullptr) lineGroup = group.get();
          break;
        case kGroupTextLine:
          if (textGroup == nullptr) textGroup = group.get();
          break;
        case kGroupTitle:
          titleGroups.push_back(group.get());
          [[fallthrough]];
        case kGroupPositionHead:
        case kGroupPositionSystem:
          layout.headHeight += std::abs(group->GetHeight());
          if (group->ID() != kGroupTitle) layout.boxHeight += std::abs(group->GetHeight());
          layout.width = std::max(layout.width, std::abs(group->GetBounds().right - group->GetBounds().left));
          break;
        default:
          break;
      }
    }
  }
  if (lineGroup == nullptr) {
    if (fields != nullptr) *fields = found;
    return layout;
  }
  const std::int32_t level = app.UserLevel();
  std::vector<ShownField> shown = ShownFields(*lineGroup, level);
  // Titles stand over the items where the mask puts them, before a key column moves them.
  for (ShownField& s : shown) s.title = TitleOver(titleGroups, s.left, s.width);
  auto keyShown = std::find_if(shown.begin(), shown.end(), [&](const ShownField& s) { return s.field == key; });
  PosLineColumn keyColumn;
  if (keyShown != shown.end()) {
    keyColumn = {keyShown->title, keyShown->left, keyShown->width};
    shown.erase(keyShown);
  } else {
    // The key goes in front of the group's first column.
    keyColumn.width = std::max(kMinimumKeyWidth, FieldLength(key) * kUnitsPerCharacter);
    const std::int32_t shift = keyColumn.width;
    for (ShownField& s : shown) s.left += shift;
  }
  layout.columns.push_back(keyColumn);
  found.fields.push_back(key);
  for (const ShownField& s : shown) {
    layout.columns.push_back({s.title, s.left, s.width});
    found.fields.push_back(s.field);
  }
  layout.rowHeight = std::abs(lineGroup->GetHeight());
  std::int32_t right = 0;
  for (const PosLineColumn& column : layout.columns) right = std::max(right, column.left + column.width);
  layout.width = std::max({layout.width, right, std::abs(lineGroup->GetBounds().right - lineGroup->GetBounds().left)});
  if (textGroup != nullptr) {
    layout.hasTextGroup = true;
    layout.rowHeight = std::max(layout.rowHeight, std::abs(textGroup->GetHeight()));
    layout.width = std::max(layout.width, std::abs(textGroup->GetBounds().right - textGroup->GetBounds().left));
    for (const ShownField& s : ShownFields(*textGroup, level)) {
      if (found.text != nullptr && s.field != found.text) continue;
      layout.text = {{}, s.left, s.width};
      break;
    }
    if (found.text != nullptr) found.moreTexts = TextsAfter(*textGroup, found.text, app.Files().RoleMask(kRolePositions), level);
  }
  if (layout.text.width == 0) {
    // Without an item of its own the text runs from the first column after the key.
    layout.text.left = layout.columns.size() > 1 ? layout.columns[1].left : keyColumn.left + keyColumn.width;
    layout.text.width = std::max(layout.width - layout.text.left, kMinimumKeyWidth);
  }
  if (fields != nullptr) *fields = found;
  return layout;
}

std::vector<PosLineHeadItem> BuildPosLineHeadItems(const QVTApp& app) {
  std::vector<PosLineHeadItem> items;
  const QVTPrintDoc* mask = app.ScreenMask().Document();
  if (mask == nullptr) return items;
  const std::int32_t level = app.UserLevel();
  std::int32_t offset = 0;
  for (const PrintGroupID kind : {kGroupPositionSystem, kGroupPositionHead}) {
    for (const auto& group : mask->GetGroups()) {
      if (group->ID() != kind) continue;
      const CRect bounds = group->GetBounds();
      for (const auto& item : group->GetItemList()) {
        std::string text;
        if (CPrintData* data = item->IsCPrintData()) {
          if (!data->IsDisplay(level)) continue;
          const auto* field = dynamic_cast<const DField*>(data->Binding().GetLinkedField());
          text = field != nullptr && field->GetData() != nullptr ? field->GetData() : "";
        } else if (const auto* fixed = dynamic_cast<const CPrintText*>(item.get())) {
          text = fixed->GetText().c_str();
        } else {
          continue;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        // y grows upwards: the group's upper edge is its bottom member, an item's too.
        items.push_back({item->Frame().GetLeft() - bounds.left, offset + std::abs(bounds.bottom - item->Frame().GetBottom()),
                         std::abs(item->Frame().GetWidth()), std::move(text)});
      }
      offset += std::abs(group->GetHeight());
      break;  // one group of each kind
    }
  }
  return items;
}
