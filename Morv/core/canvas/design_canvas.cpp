// The canvas's groups, insertion point, typed texts, lines, selection and pasted items.
// The item factory and the field insertion live in canvas_items.cpp.
//
// Group moves are checked before they happen (ShiftGroupsAfter): the sums are taken in
// 64 bits and compared with kCanvasLimit, so a damaged or huge layout is refused instead
// of wrapping its 32-bit coordinates.
#include "Morv/core/canvas/design_canvas.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "Morv/core/morv_app.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtappl/tools/tools_device.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/draw/dc.h"
#include "platform/text/codepage.h"

namespace {

// The error of a group that would leave the canvas's limit, in 1252.
CString OutsideTheForm() { return platform::FromUtf8(platform::CodePage::k1252, "Gruppe liegt außerhalb des Formulars"); }

// Both ends of the range count as inside. The parameter is 64 bits wide so that callers can add
// first and narrow to 32 bits only after the check.
bool WithinLimit(std::int64_t value) { return value >= -kCanvasLimit && value <= kCanvasLimit; }

// A group that is not in the list gives groups.size(). ShiftGroupsAfter then starts past the end
// and moves nothing.
std::size_t IndexOf(const QVTPrintDoc::GroupList& groups, const CPrintGroup* group) {
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].get() == group) return i;
  }
  return groups.size();
}

}  // namespace

std::vector<GroupChoice> GroupChoices(const CMorvDoc& doc) {
  std::vector<GroupChoice> choices;
  const PrintGroupTable* row = doc.GetGroupTable();
  // An info list without a group table of its own offers the form's groups. For other kinds a null
  // row skips the loop and the choice is empty.
  if (row == nullptr && doc.Kind() == MorvDocKind::kInfoList) row = GetPrintGroupTable(kGroupTableForm);
  for (; row != nullptr && row->kind != kGroupTableEnd && row->kind != kGroupEnd; ++row) {
    choices.push_back({static_cast<PrintGroupID>(row->kind), GroupName(row->kind)});
  }
  return choices;
}

// Both references are kept, not copied, so the document and the measuring context must outlive the
// canvas.
DesignCanvas::DesignCanvas(CMorvDoc& doc, qvtdraw::Dc& measure) : doc_(doc), measure_(measure) {}

DesignCanvas::~DesignCanvas() = default;

std::int32_t DesignCanvas::CharWidth() const { return doc_.GetLayoutValue(1); }
std::int32_t DesignCanvas::LineHeight() const { return doc_.GetLayoutValue(3); }

// Set again before each measurement, because the context belongs to the caller and may have been
// left in another map mode.
void DesignCanvas::PrepareMeasure() { measure_.SetMapMode(doc_.MapMode()); }

void DesignCanvas::CalcSize(CPrintItem& item) {
  PrepareMeasure();
  item.CalcSize(measure_);
}

// ---- groups ----

void DesignCanvas::SetCurrentGroup(CPrintGroup* group) {
  current_ = (group != nullptr && group->ID() == kGroupEnd) ? nullptr : group;
}

// Groups are asked in document order and the first one hit wins. The end group can be returned
// too; callers notice it because SetCurrentGroup turns it into null.
CPrintGroup* DesignCanvas::GroupAt(const CPoint& point) const {
  for (const auto& group : doc_.GetGroups()) {
    if (group->GroupHit(point) != nullptr) return group.get();
  }
  return nullptr;
}

CPrintGroup& DesignCanvas::NewGroup(PrintGroupID kind) {
  std::unique_ptr<CPrintGroup> group = doc_.MakeGroup(kind);
  CPrintGroup& inserted = InsertGroup(std::move(group));
  inserted.SetInsertMode();
  return inserted;
}

// Works in two passes: the first tests every group that would move, the second moves them, so a
// refusal halfway through the list leaves no group shifted. With dy = -200, a group reaching down
// to -299900 would end at -300100 and the whole move is refused.
bool DesignCanvas::ShiftGroupsAfter(const CPrintGroup* group, std::int32_t dy) {
  const QVTPrintDoc::GroupList& groups = doc_.GetGroups();
  const std::size_t first = group == nullptr ? 0 : IndexOf(groups, group) + 1;
  if (dy == 0 || first >= groups.size()) return true;
  for (std::size_t i = first; i < groups.size(); ++i) {
    // The frame and the real bounds are both tested, since either may reach further than the
    // other.
    const CRect band = NormalizedRect(groups[i]->Frame().GetBounds());
    const CRect real = groups[i]->GetRealBounds();
    if (!WithinLimit(std::int64_t{std::min(band.top, real.top)} + dy) ||
        !WithinLimit(std::int64_t{std::max(band.bottom, real.bottom)} + dy)) {
      return false;
    }
  }
  for (std::size_t i = first; i < groups.size(); ++i) groups[i]->Shift(0, dy);
  return true;
}

// Everything that can be refused is tested before the document's groups change. The order matters:
// the target position is read while the following groups are still in their old place, then they
// move down, and only then is the new group inserted.
CPrintGroup& DesignCanvas::InsertGroup(std::unique_ptr<CPrintGroup> group) {
  // Made unique once more: a pasted group took its symbol before it came here. (Asked of
  // the items themselves, as a running batch of symbols knows the group's own already.)
  if (group->GetSymbol().empty() || doc_.FindSymbol(group->GetSymbol()) != nullptr) {
    group->SetSymbol(doc_.Symbols().MakeUniqueSymbol(group->GetSymbol()));
  }
  const QVTPrintDoc::GroupList& groups = doc_.GetGroups();
  // The <= puts a new group behind those of its own kind: with IDs 1, 2, 2, 5 in the document, a
  // new 2 gets place 3, before the 5.
  std::size_t place = 0;
  while (place < groups.size() && groups[place]->ID() <= group->ID()) ++place;
  const CRect own = NormalizedRect(group->Frame().GetBounds());
  const CRect real = group->GetRealBounds();
  // The larger of frame height and real height, so that items reaching out of the frame also get
  // room before the next group.
  const std::int64_t height = std::max(std::int64_t{own.bottom} - own.top, std::int64_t{real.bottom} - real.top);
  // A group that goes between two others starts where the one before it ends.
  std::int64_t offset = 0;
  if (place < groups.size() && place > 0) {
    // This is the upper edge of the group that now holds the place and is about to move down.
    // Reading it after the shift would leave a gap as high as the new group.
    CPoint corner{0, groups[place]->GetBottom()};
    if (GridShown()) doc_.GetGrid().SnapToGrid(corner);
    offset = corner.y;
  }
  if (!WithinLimit(std::int64_t{std::min(own.top, real.top)} + offset) ||
      !WithinLimit(std::int64_t{std::max(own.bottom, real.bottom)} + offset) || !WithinLimit(height)) {
    throw QVTError(OutsideTheForm().c_str());
  }
  const CPrintGroup* before = place > 0 ? groups[place - 1].get() : nullptr;
  // Negative because y grows upward. The height was checked above, so the cast loses nothing. With
  // place 0, before is null and every group moves.
  if (place < groups.size() && !ShiftGroupsAfter(before, static_cast<std::int32_t>(-height))) {
    throw QVTError(OutsideTheForm().c_str());
  }
  group->Shift(0, static_cast<std::int32_t>(offset));
  // Taken before the move below, which leaves the pointer empty; the object itself stays where it
  // is.
  CPrintGroup& inserted = *group;
  doc_.InsertGroupAt(place, std::move(group));
  if (doc_.SnapGroupsToGrid()) doc_.MarkModified();
  SetCurrentGroup(&inserted);
  return inserted;
}

// ---- insertion point ----

void DesignCanvas::SetInsertDirection(std::int32_t direction) {
  if (current_ != nullptr) current_->SetInsertMode(direction == 1 ? 1 : 0);
}

// Does nothing with the grid off or without a current group. The line height is tested because it
// is the divisor below.
void DesignCanvas::GrowToHold(std::int32_t y) {
  if (!GridShown() || current_ == nullptr || LineHeight() <= 0) return;
  const std::int64_t lower = current_->GetTop();
  // Strictly below: a point exactly on the lower edge still makes the group grow by one line.
  if (lower < y) return;
  // Whole line heights until the lower edge lies below y, in one move.
  const std::int64_t steps = (lower - y) / LineHeight() + 1;
  const std::int64_t dy = steps * LineHeight();
  if (!WithinLimit(dy)) return;
  // The answer is not used, so near the limit the group may stay as it was. AdvanceCursor
  // therefore looks at the lower edge again afterwards.
  LowerEdgeBy(static_cast<std::int32_t>(-dy));
}

bool DesignCanvas::LowerEdgeBy(std::int32_t dy) {
  if (current_ == nullptr) return false;
  const std::int64_t edge = std::int64_t{current_->GetTop()} + dy;
  // The following groups move first; if they cannot, the frame is left alone too and the two stay
  // in step.
  if (!WithinLimit(edge) || !ShiftGroupsAfter(current_, dy)) return false;
  // The group's own frame ends where the next group now begins: a page that lays the group
  // out by its frame alone (the run time does) gives it the height the canvas shows.
  CRect frame = current_->Frame().GetBounds();
  frame.top = static_cast<std::int32_t>(edge);
  current_->Frame().SetRect(frame);
  return true;
}

// Without a group, y is an absolute coordinate and the current group stays. With one whose upper
// edge is -500, y = -200 means -700.
void DesignCanvas::MoveCursorTo(std::int32_t x, std::int32_t y, CPrintGroup* group) {
  std::int64_t top = 0;
  if (group != nullptr) {
    SetCurrentGroup(group);
    top = group->GetBottom();
  }
  x = static_cast<std::int32_t>(std::clamp<std::int64_t>(x, -kCanvasLimit, kCanvasLimit));
  y = static_cast<std::int32_t>(std::clamp<std::int64_t>(top + y, -kCanvasLimit, kCanvasLimit));
  insertion_ = {x, y};
  // Growth uses the exact y; the point is rounded only afterwards.
  GrowToHold(y);
  if (GridShown()) doc_.GetGrid().RoundToGridBottom(insertion_);
}

bool DesignCanvas::Locate(std::int32_t column, std::int32_t line) {
  if (column <= 0 || line <= 0) {
    char text[96];
    std::snprintf(text, sizeof text, "%s : x = %d, y = %d",
                  platform::FromUtf8(platform::CodePage::k1252, "Ungültige Position in Locate").c_str(), column, line);
    doc_.App().Ui().ShowError(text);
    return false;
  }
  const std::int64_t x = std::int64_t{column - 1} * CharWidth();
  const std::int64_t top = current_ != nullptr ? current_->GetBottom() : 0;
  const std::int64_t y = top - std::int64_t{line - 1} * LineHeight();
  // The products can exceed 32 bits, so they are clamped before the cast. No group is passed,
  // because y already contains the upper edge and MoveCursorTo would add it a second time.
  MoveCursorTo(static_cast<std::int32_t>(std::clamp<std::int64_t>(x, -kCanvasLimit, kCanvasLimit)),
               static_cast<std::int32_t>(std::clamp<std::int64_t>(y, -kCanvasLimit, kCanvasLimit)));
  return true;
}

// A positive dy goes down and is therefore subtracted. In bulk mode y is not advanced and no group
// grows here.
void DesignCanvas::AdvanceCursor(std::int32_t dx, std::int32_t dy) {
  insertion_.x = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{insertion_.x} + dx, -kCanvasLimit, kCanvasLimit));
  if (!bulk_) {
    const auto y = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{insertion_.y} - dy, -kCanvasLimit, kCanvasLimit));
    GrowToHold(y);
    // If the group did not grow far enough, because the grid is off or the limit was reached, the
    // old y is kept and the point does not leave the group through its lower edge.
    if (current_ == nullptr || current_->GetTop() < y) insertion_.y = y;
  }
  if (GridShown()) doc_.GetGrid().SnapToGrid(insertion_);
}

bool DesignCanvas::SetInsertionAt(const CPoint& point) {
  CPrintGroup* group = GroupAt(point);
  if (group != nullptr) SetCurrentGroup(group);
  // A click outside all groups keeps the previous current group. A click on the end group clears
  // it, and both answer false.
  if (current_ == nullptr || group != current_) return false;
  UnselectAll();
  insertion_ = point;
  if (GridShown()) doc_.GetGrid().RoundToGridBottom(insertion_);
  return true;
}

// ---- text and lines ----

CPrintText* DesignCanvas::CommitText(const CString& text) {
  if (text.empty() || current_ == nullptr) return nullptr;
  auto owned = std::make_unique<CPrintText>();
  owned->SetControlType(static_cast<CPrintItem::ControlType>(kKindText));
  if (IsMask()) {
    owned->Look().SetBkColorIndex(kMaskTextBackground);
    owned->Look().SetTextColorIndex(kMaskForeground);
  }
  owned->SetSymbol(doc_.Symbols().MakeUniqueSymbol(owned->StandardSymbol()));
  // An empty rectangle that only fixes the starting corner. CalcSize gives it its extent, which is
  // why format and text must be set before that call.
  owned->Frame().SetRect({insertion_.x, insertion_.y, insertion_.x, insertion_.y});
  owned->GetCharFormat() = doc_.GetDefaultFormat();
  owned->SetText(text);
  CalcSize(*owned);
  if (GridShown()) {
    CRect bounds = owned->Frame().GetBounds();
    // Fitted after measuring, so that the growth and advance below work with the final size.
    doc_.GetGrid().SnapToGrid(bounds);
    owned->Frame().SetRect(bounds);
  }
  CPrintText& item = *owned;
  current_->AddItem(std::move(owned));
  // A text typed near a group's lower edge reaches below it: the group grows, or the page
  // would cut what the canvas shows. (A converter's bulk run sizes its groups itself.)
  if (!bulk_) GrowGroupToFit(item.Frame().GetBounds());
  // Direction 0 goes down by the item's height, otherwise right by its width. With the grid on, a
  // width of 480 and a character width of 100 advance by 580 before snapping.
  if (current_->GetInsertMode() == 0) {
    AdvanceCursor(0, item.Frame().GetBottom() - item.Frame().GetTop());
  } else {
    AdvanceCursor(item.Frame().GetWidth() + (GridShown() ? CharWidth() : 0), 0);
  }
  doc_.MarkModified();
  return &item;
}

CPrintLine* DesignCanvas::DrawLine(CPoint start, CPoint end) {
  if (GridShown()) {
    doc_.GetGrid().SnapToGrid(start);
    doc_.GetGrid().SnapToGrid(end);
  }
  // Compared after snapping, so a short stroke whose ends fall on the same grid point makes no
  // line.
  if (start == end || current_ == nullptr) return nullptr;
  const CSize margin = LogSize({6, 6}, doc_.MapMode());
  // Half the margin, 3 pixels, goes on each side, so that a horizontal or vertical line still has
  // bounds with some extent.
  CRect bounds{std::min(start.x, end.x) - margin.cx / 2, std::min(start.y, end.y) - margin.cy / 2,
               std::max(start.x, end.x) + margin.cx / 2, std::max(start.y, end.y) + margin.cy / 2};
  const CRect group = NormalizedRect(current_->GetBounds());
  // Only the bounds are clipped to the group; the line keeps the end points set below.
  bounds = {std::max(bounds.left, group.left), std::max(bounds.top, group.top), std::min(bounds.right, group.right),
            std::min(bounds.bottom, group.bottom)};
  auto line = std::make_unique<CPrintLine>();
  line->SetPoints(start, end);
  line->Frame().SetRect(NormalizedRect(bounds));
  line->SetSymbol(doc_.Symbols().MakeUniqueSymbol(line->StandardSymbol()));
  line->SetColor(lineColor);
  line->SetPenWidth(lineWidth);
  CPrintLine& added = *line;
  current_->AddItem(std::move(line));
  doc_.MarkModified();
  return &added;
}

// ---- selection and pasted items ----

void DesignCanvas::UnselectAll() {
  // The selection holds plain pointers and each is used here, so an item must leave the selection
  // before it is destroyed.
  for (CPrintItem* item : selection_) item->Frame().SetHit(0, {});
  selection_.clear();
  ClearRows();
}

void DesignCanvas::ClearRows() { rowLists_.clear(); }

void DesignCanvas::SelectAll() {
  if (current_ == nullptr) return;
  // Must be read before UnselectAll, which empties the selection.
  const bool groupSelected = !selection_.empty() && selection_.size() == current_->GetItemList().size();
  UnselectAll();
  auto select = [&](const CPrintGroup& group) {
    for (const auto& item : group.GetItemList()) {
      item->Frame().SetHit(1, {0, 0});
      selection_.push_back(item.get());
    }
  };
  if (groupSelected) {
    for (const auto& group : doc_.GetGroups()) select(*group);
  } else {
    select(*current_);
  }
}

void DesignCanvas::RenameSymbols(const std::vector<CPrintItem*>& objects) {
  // One set serves the whole call, nested items included, so that no two objects of the list end
  // up with the same symbol.
  std::set<CString> given;
  RenameInto(objects, given);
}

// The document does not know the symbols in given, so each proposal is checked against both. If
// "text7" is free in the document but already given and the running number is 42, the next try is
// "text42" and the number becomes 43.
CString DesignCanvas::UniqueSymbol(const CString& proposal, const std::set<CString>& given) {
  CString symbol = doc_.Symbols().MakeUniqueSymbol(proposal);
  if (given.count(symbol) == 0) return symbol;
  // Free in the document but taken by another object of the same paste: continue the
  // document's running number past both.
  CString base = symbol;
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
  // A symbol made of digits alone leaves nothing after stripping and needs a base of its own.
  if (base.empty()) base = "zzitem";
  for (;;) {
    const std::int32_t number = doc_.Symbols().RunningNumber();
    // Tested before the increment, which would overflow, and it also guarantees that the loop
    // ends.
    if (number == std::numeric_limits<std::int32_t>::max()) throw QVTError("Fehler in der Symbolvergabe");
    doc_.Symbols().SetRunningNumber(number + 1);
    // Taken through the document, so that a running batch of symbols knows it.
    symbol = doc_.Symbols().MakeUniqueSymbol(base + std::to_string(number));
    if (given.count(symbol) == 0) return symbol;
  }
}

void DesignCanvas::RenameInto(const std::vector<CPrintItem*>& objects, std::set<CString>& given) {
  for (CPrintItem* object : objects) {
    const CString old = object->GetSymbol();
    const CString renamed = UniqueSymbol(old, given);
    given.insert(renamed);
    object->SetSymbol(renamed);
    // An empty old symbol must be skipped: find would match it at every position and the loop
    // below would not end.
    if (CPrintData* data = object->IsCPrintData(); data != nullptr && renamed != old && !old.empty()) {
      CString formula = data->Binding().GetDataScript();
      // The search goes on behind the inserted text. Renaming "sum" to "sum2" would otherwise find
      // "sum" again inside the result and never finish.
      for (std::size_t at = formula.find(old); at != CString::npos; at = formula.find(old, at + renamed.size())) {
        formula.replace(at, old.size(), renamed);
      }
      data->Binding().SetDataScript(formula);
    }
    if (auto* group = dynamic_cast<CPrintGroup*>(object)) {
      std::vector<CPrintItem*> items;
      for (const auto& item : group->GetItemList()) items.push_back(item.get());
      RenameInto(items, given);
    }
  }
}

bool DesignCanvas::PlacePasted(const CPoint& at) {
  CPrintGroup* group = GroupAt(at);
  if (group != nullptr) SetCurrentGroup(group);
  // The comparison with current_ also turns away the end group, which SetCurrentGroup does not
  // accept.
  if (group == nullptr || current_ != group || pasted_.empty()) {
    pasted_.clear();
    return false;
  }
  CRect united = NormalizedRect(pasted_.front()->Frame().GetBounds());
  for (const auto& item : pasted_) {
    const CRect b = NormalizedRect(item->Frame().GetBounds());
    united = {std::min(united.left, b.left), std::min(united.top, b.top), std::max(united.right, b.right),
              std::max(united.bottom, b.bottom)};
  }
  // The upper left corner is left and bottom, as bottom is the upper edge. A union with left 200
  // and bottom -300 placed at (1000, -500) moves by dx = 800, dy = -200.
  const std::int64_t dx = std::int64_t{at.x} - united.left;
  const std::int64_t dy = std::int64_t{at.y} - united.bottom;
  // Testing the union covers every item at once, before the first one is moved.
  if (!WithinLimit(united.left + dx) || !WithinLimit(united.right + dx) || !WithinLimit(united.top + dy) ||
      !WithinLimit(united.bottom + dy)) {
    pasted_.clear();
    return false;
  }
  // Lasts until the function returns and is also ended when RenameSymbols throws. Renaming comes
  // before the loop, so in that case no item has been placed yet.
  const SymbolBatch batch(doc_);
  std::vector<CPrintItem*> items;
  for (const auto& item : pasted_) items.push_back(item.get());
  RenameSymbols(items);
  UnselectAll();
  for (auto& item : pasted_) {
    item->Shift(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy));
    GrowGroupToFit(item->Frame().GetBounds());
    item->Frame().SetHit(1, at);
    // The plain pointer has to be taken before the move on the next line empties item.
    selection_.push_back(item.get());
    current_->AddItem(std::move(item));
  }
  // Only empty pointers are left in the list now; a later call would dereference them if they
  // stayed.
  pasted_.clear();
  doc_.MarkModified();
  return true;
}
