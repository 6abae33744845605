// The canvas's selection and document commands (selection_commands.h).
#include "Morv/ui/commands/selection_commands.h"

#include <QScrollBar>
#include <cstdlib>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/morv_app.h"
#include "Morv/core/morv_project.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/char_format.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"

namespace morvui {

namespace {

// The bit CheckDataTypes reads to skip an item. It runs ApplyIfDefs beforehand so that the
// conditions have been evaluated when the bit is read.
constexpr std::uint32_t kExcluded = 0x200;
constexpr char kDefaultType[] = "$DEFAULT";

// Common ending of the commands that change items. Groups are fitted before the scroll ranges are
// updated, since the ranges follow the groups' extent. The document is marked modified even when
// the selection was empty.
void Changed(CMorvView& view) {
  view.Canvas().FitGroupsToItems();
  view.UpdateScrollSizes();
  view.Doc().MarkModified();
  view.viewport()->update();
}

// The field length and type an error-free check gives the item; the error text when
// there is none to give.
CString LookUpType(CMorvView& view, CPrintGroup& group, CPrintData& data, std::int32_t& length, std::int32_t& type) {
  // length and type are written only on success; on an error they keep what the caller put in. A
  // named type is looked up in the application, "$DEFAULT" goes through a database field instead.
  const CString& typeName = data.Binding().GetTypeName();
  if (typeName != kDefaultType) {
    const TypeDef* definition = view.Doc().App().FindTypeDef(typeName);
    if (definition == nullptr) return "Datentyp nicht definiert : \"" + typeName + "\"";
    length = definition->length;
    type = definition->type;
    return {};
  }
  // The item's own reference wins; the sum target serves only when there is none.
  const CString reference = data.Binding().GetReference().empty() ? data.Settings().GetSumTarget() : data.Binding().GetReference();
  if (reference.empty()) return "kein Verweis f\xFCr $DEFAULT";
  DBFieldBase* field = nullptr;
  // In a text line group the lookup with 1 comes first and the one with 0 is the fallback. Items
  // of other groups are looked up with 0 alone.
  if (group.ID() == kGroupTextLine) field = view.Doc().FindDBField(reference.c_str(), 1);
  if (field == nullptr) field = view.Doc().FindDBField(reference.c_str(), 0);
  if (field == nullptr) return "\"" + reference + "\" nicht gefunden";
  length = field->GetLa();
  type = field->GetTy();
  return {};
}

// Moves a scroll bar by whole pages until the device coordinate lies within one page.
bool ScrollAxis(QScrollBar& bar, int at) {
  // A page step of zero would be a division by zero below, so such a bar is not moved.
  const int page = bar.pageStep();
  if (page <= 0) return false;
  int position = bar.value();
  if (at < 0) {
    // One page more than the whole pages in the distance, so the point ends up at or past the
    // start of the page. With page 100, at -250 and position 500 the bar goes to 200 and the point
    // to 50.
    position = std::max(0, position - page * (-at / page + 1));
  } else if (at > page) {
    // With page 100 and at 250 the bar advances by 200, which puts the point at 50. A point
    // exactly at the page's end does not scroll.
    position = std::min(bar.maximum(), position + page * (at / page));
  }
  // Clamping can leave the position as it was; true is answered only for a real move.
  if (position == bar.value()) return false;
  bar.setValue(position);
  return true;
}

}  // namespace

// The conditions are stored on all items before ApplyIfDefs evaluates them, and the present
// show-excluded setting is kept.
void SetCondition(CMorvView& view, const CString& condition) {
  for (CPrintItem* item : view.Canvas().Selection()) item->Access().SetConditionText(condition);
  view.Doc().ApplyIfDefs(view.Doc().ShowExcluded());
  Changed(view);
}

// With the grid hidden this returns before Changed, so the document is not marked modified.
void AlignSelectionToGrid(CMorvView& view) {
  if (!view.Doc().IsGridShown()) return;
  for (CPrintItem* item : view.Canvas().Selection()) {
    view.Canvas().CalcSize(*item);
    view.Canvas().SnapNewItem(*item);
  }
  Changed(view);
}

// Only placing starts here; the document is not marked modified by this function.
bool StartSumField(CMorvView& view) {
  const std::vector<CPrintItem*>& selection = view.Canvas().Selection();
  const CPrintData* source = selection.size() == 1 ? selection.front()->IsCPrintData() : nullptr;
  if (source == nullptr) return false;
  view.StartPlacing(view.Canvas().NewSumField(*source), source);
  return true;
}

// Fills gaps only: an existing type name is not overwritten, and an item without a reference is
// passed over. The check comes after the loop because it empties the selection; afterwards just
// the faulty items are selected.
void SetTypeName(CMorvView& view, const CString& typeName) {
  for (CPrintItem* item : view.Canvas().Selection()) {
    CPrintData* data = item->IsCPrintData();
    if (data != nullptr && data->Binding().GetTypeName().empty() && !data->Binding().GetReference().empty()) data->Binding().SetTypeName(typeName);
  }
  CheckDataTypes(view);
  Changed(view);
}

void SetDisplayLevel(CMorvView& view, std::int32_t level) {
  for (CPrintItem* item : view.Canvas().Selection()) item->Access().SetDisplayLevel(level);
  Changed(view);
}

void SetChangeLevel(CMorvView& view, std::int32_t level) {
  for (CPrintItem* item : view.Canvas().Selection()) item->Access().SetChangeLevel(level);
  Changed(view);
}

void AdjustCharacterSet(CMorvView& view) {
  for (CPrintItem* item : view.Canvas().Selection()) {
    auto* font = dynamic_cast<CPrintFont*>(item);
    if (font == nullptr) continue;
    font->GetCharFormat() = view.Doc().GetDefaultFormat();
    // The new character format can change the item's extent, so it is measured before Changed fits
    // the groups.
    view.Canvas().CalcSize(*item);
  }
  Changed(view);
}

// The mask bit is set on each toggle and not taken back. From effects 0 and mask 0 the first call
// gives 1 and 1, the second 0 and 1: switched off, but still named by the format.
void ToggleEffect(CMorvDoc& doc, std::uint32_t effect) {
  CCharFormat& format = doc.GetDefaultFormat();
  format.dwEffects ^= effect;
  format.dwMask |= effect;
}

// An effect bit that the mask does not name counts as unchecked.
bool EffectChecked(CMorvDoc& doc, std::uint32_t effect) {
  const CCharFormat& format = doc.GetDefaultFormat();
  return (format.dwMask & effect) != 0 && (format.dwEffects & effect) != 0;
}

// Codes other than the two do nothing and are answered with 1 as well.
int FormatBarNotify(CMorvView& view, int code, CCharFormat& carried) {
  if (code == kFormatGet) {
    carried = view.Doc().GetDefaultFormat();
  } else if (code == kFormatSet) {
    view.Doc().GetDefaultFormat() = carried;
    if (view.Editor() != nullptr) view.Editor()->SetFormat(carried);
  }
  return 1;
}

// The switch is flipped before ApplyIfDefs reads it. The document is not marked modified.
void ToggleShowExcluded(CMorvView& view) {
  CMorvDoc& doc = view.Doc();
  doc.SetShowExcluded(!doc.ShowExcluded());
  doc.ApplyIfDefs(doc.ShowExcluded());
  view.viewport()->update();
}

DataTypeCheck CheckDataTypes(CMorvView& view) {
  CMorvDoc& doc = view.Doc();
  DataTypeCheck check;
  DesignCanvas& canvas = view.Canvas();
  // Emptied first, because the loop collects the faulty items in the selection.
  canvas.UnselectAll();
  doc.ApplyIfDefs(doc.ShowExcluded());
  for (const auto& group : doc.GetGroups()) {
    for (const auto& item : group->GetItemList()) {
      if (item->Flags().Is(kExcluded)) continue;
      CPrintData* data = item->IsCPrintData();
      if (data == nullptr || data->Binding().GetTypeName().empty()) continue;
      // Preset with the item's own values and handed to LookUpType, which overwrites them on
      // success.
      std::int32_t length = data->GetValue().GetLa();
      std::int32_t type = data->GetValue().GetTy();
      const CString error = LookUpType(view, *group, *data, length, type);
      if (!error.empty()) {
        check.text += data->GetSymbol() + " - " + error + "\r\n";
        ++check.errors;
        // The hit mark and the entry in the selection list are set together, as HitStepper::Show
        // does too.
        data->Frame().SetHit(1, {});
        canvas.Selection().push_back(data);
        continue;
      }
      // Only a real difference is stored, so a check in which the items already agree with their
      // types leaves the modified mark alone.
      if (length != data->GetValue().GetLa() || type != data->GetValue().GetTy()) {
        data->GetValue().SetLaTy(length, type);
        canvas.CalcSize(*data);
        doc.MarkModified();
      }
    }
  }
  if (check.errors != 0 && view.showMessage) view.showMessage(check.text);
  view.viewport()->update();
  return check;
}

bool HitStepper::ShowFirst(CMorvView& view, const CString& searchText) {
  // Reset before the test for hits, so a new search does not continue from the old position.
  shown_ = 0;
  const auto& hits = view.Doc().SearchHits();
  if (hits.empty()) {
    view.Canvas().UnselectAll();
    view.viewport()->update();
    if (view.showMessage) view.showMessage(NotFoundMessage(searchText));
    return false;
  }
  Show(view, *hits.front());
  return true;
}

bool HitStepper::ShowNext(CMorvView& view) {
  const auto& hits = view.Doc().SearchHits();
  if (hits.empty()) return false;
  // Wraps to the first hit after the last: with 3 hits, 2 is followed by 0. An index left beyond a
  // list that has become shorter also falls back to 0.
  shown_ = shown_ + 1 < hits.size() ? shown_ + 1 : 0;
  Show(view, *hits[shown_]);
  return true;
}

// For an invisible hit the selection and the scroll position stay as they are; without an
// openProperties callback nothing happens at all.
void HitStepper::Show(CMorvView& view, CPrintItem& hit) {
  if (!hit.IsVisible(nullptr)) {
    if (view.openProperties) view.openProperties(&hit);
    return;
  }
  ScrollTo(view, hit);
  view.Canvas().UnselectAll();
  hit.Frame().SetHit(1, {0, 0});
  view.Canvas().Selection().push_back(&hit);
  view.viewport()->update();
}

void ScrollTo(CMorvView& view, const CPrintItem& item) {
  const QPoint corner = view.ToDevice(CPoint{item.Frame().GetLeft(), item.Frame().GetTop()});
  const bool moved = ScrollAxis(*view.verticalScrollBar(), corner.y());
  // The horizontal call stands left of the || so that it runs even when the vertical bar has
  // moved; the other way round it would be skipped. Both use the corner computed before scrolling.
  if (ScrollAxis(*view.horizontalScrollBar(), corner.x()) || moved) view.viewport()->update();
}

}  // namespace morvui
