// CPrintGroup: construction, geometry, lookups, script generation helpers and the group's
// script functions.
#include "Qvtappl/forms/print_group.h"

#include <algorithm>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/drawing/group_band.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/forms/forms_geometry.h"
#include "Qvtappl/print/char_format_font.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/item_script.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/raster.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/tools/tools_device.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "platform/draw/dc.h"

namespace {

constexpr RGBCOLOR kGroupBandRed = 255;
constexpr std::int32_t kGroupTitlePoints = 8;

// The tools layer's view of the screen context, so that the title is measured in a
// context calibrated as every other screen context of the document model.
class GroupScreenContext final : public ToolsDeviceContext {
 public:
  explicit GroupScreenContext(qvtdraw::Dc& dc) : dc_(dc) {}
  int PixelsPerInchX() const override { return dc_.LogPixelsX(); }
  int PixelsPerInchY() const override { return dc_.LogPixelsY(); }
  // Both origins are set to zero along with the mapping mode, so the measuring does not depend on
  // what the context was used for before.
  void Calibrate(int mappingMode) override {
    dc_.SetMapMode(mappingMode);
    dc_.SetWindowOrg({0, 0});
    dc_.SetViewportOrg({0, 0});
  }

 private:
  qvtdraw::Dc& dc_;
};

}  // namespace

// The constructor measures with this font and DrawBand draws with it, so the band height suits the
// title. Only face and size are marked as valid in the mask.
qvtdraw::FontSpec CPrintGroup::TitleFont(int mapMode, int pixelsPerInch) {
  CCharFormat format;
  format.dwMask = CFM_FACE | CFM_SIZE;
  // The height is given in twentieths of a point: 8 * 20 = 160.
  format.yHeight = kGroupTitlePoints * 20;
  format.SetFaceName("MS Sans Serif");
  LogicalFont font;
  CharFormatToLogFont(font, format, mapMode, 0, pixelsPerInch);
  return FontSpecOf(font);
}

CPrintGroup::CPrintGroup() { SetObjID(kObjIdItem | kObjIdGroup); }

CPrintGroup::CPrintGroup(qvtdraw::Dc& screen, PrintGroupID kind, std::int32_t width, int mapMode,
                         const Raster* grid, std::uint32_t flags, std::int32_t order)
    : kind_(kind), bandColor_(kGroupBandRed), groupFlags_(flags), order_(order) {
  SetObjID(kObjIdItem | kObjIdGroup);
  GroupScreenContext context(screen);
  CalibrateDC(context, mapMode);
  // The context belongs to the caller, so the font found in it is kept and selected again after
  // measuring.
  const qvtdraw::FontSpec previous = screen.SelectFont(TitleFont(mapMode, screen.LogPixelsY()));
  const std::int32_t height = screen.GetTextExtent(GroupName(kind)).cy;
  screen.SelectFont(previous);
  // A negative width runs to the left of zero, and the edges are placed so that left stays below
  // right: with a height of 20, width 500 gives {0, -20, 500, 0} and width -500 gives {-500, -20,
  // 0, 0}.
  CRect band = width >= 0 ? CRect{0, -height, width, 0} : CRect{width, -height, 0, 0};
  if (grid != nullptr) grid->SnapToGrid(band);
  Frame().SetRect(band);
  SetInsertMode();
}

CPrintGroup::~CPrintGroup() = default;

std::int16_t CPrintGroup::version() const { return 1; }

const char* CPrintGroup::StandardSymbol() const { return "zzgroup"; }

const char* CPrintGroup::ItemName() const { return "Gruppe"; }

// Derived from the kind alone: 1 for the title, positions and position end groups, 0 for the
// others. It has to be called again whenever the kind changes.
void CPrintGroup::SetInsertMode() {
  insertMode_ = (kind_ == kGroupTitle || kind_ == kGroupPositions || kind_ == kGroupPositionEnd) ? 1 : 0;
}

// ---- script functions ----

bool CPrintGroup::IsVisible(dvrun::MacMacro* program) {
  // While IsMorv() holds, the group counts as visible and its invisible function is not asked.
  if (IsMorv()) return true;
  return CPrintItem::IsVisible(program);
}

// Entry 0 is what binding stores for a function the program lacks, so a group without a script is
// passed over silently. The script's result is dropped.
void CPrintGroup::RunGroupFunction(dvrun::MacMacro* program, ItemFunction entry) {
  if (program == nullptr || entry == 0) return;
  (void)RunItemFunction(*this, *program, entry);
}

// Init, Calculate and Finish differ only in the entry they run, which BindFunctions has filled
// from "@ONINIT", "@ONDATA" and "@ONFINISH".
void CPrintGroup::Init(dvrun::MacMacro* program) { RunGroupFunction(program, functions_.GetInitFunction()); }

void CPrintGroup::Calculate(dvrun::MacMacro* program) { RunGroupFunction(program, functions_.GetDataFunction()); }

void CPrintGroup::Finish(dvrun::MacMacro* program) { RunGroupFunction(program, functions_.GetEndFunction()); }

bool CPrintGroup::IsGroupCondition(dvrun::MacMacro* program) {
  const ItemFunction condition = functions_.GetConditionFunction();
  if (IsMorv() || program == nullptr || condition == 0) return true;
  // The script's answer is read the other way round: 0 means that the condition holds, any other
  // value that it does not. A group without a condition function or without a program always
  // passes.
  return RunItemFunction(*this, *program, condition) == 0;
}

void CPrintGroup::CalcFormat(dvrun::MacMacro* program) {
  for (auto& item : items_) item->CalcFormat(program);
}

void CPrintGroup::CalcColor(dvrun::MacMacro* program) {
  for (auto& item : items_) item->CalcColor(program);
}

// Items are drawn in list order, so a later one paints over an earlier one. Visibility is asked
// for each item right before drawing; the group's own visibility is not tested here and is left to
// the caller.
void CPrintGroup::DrawItems(GDICache& cache, dvrun::MacMacro* program) {
  for (auto& item : items_) {
    if (item->IsVisible(program)) item->Draw(cache);
  }
}

void CPrintGroup::Format() {
  for (auto& item : items_) {
    if (CPrintData* data = item->IsCPrintData()) {
      // Only data items and info fields have something to format; items of other kinds are passed
      // over.
      data->Format();
    } else if (auto* info = dynamic_cast<CInfoField*>(item.get())) {
      info->Format();
    }
  }
}

void CPrintGroup::ChangeMapMode(int from, int to) {
  for (auto& item : items_) item->ChangeMapMode(from, to);
}

void CPrintGroup::DrawBand(GDICache& cache, const CRect& clientArea, const Raster* grid) {
  const qvtdraw::Dc& dc = cache.Dc();
  GroupBandLook look;
  look.bounds = GetBounds();
  look.title = GroupName(kind_);
  look.titleFont = TitleFont(dc.GetMapMode(), dc.LogPixelsY());
  look.bandColor = bandColor_;
  look.visible = IsVisible(nullptr);
  look.selected = Frame().IsSelected() != 0;
  look.active = IsActive();
  look.switchedOff = Flags().Is(kItemSwitchedOff);
  // The title rectangle is kept because Hit tests against it, so a click on the title refers to
  // the last drawing of the band.
  titleRect_ = DrawGroupBand(cache, look, clientArea, grid);
}

// Stops at the first match: the item's own texts come first, then the four script texts, which are
// searched as formulas.
bool CPrintGroup::SearchData(const CSearchDoc& search) {
  return CPrintItem::SearchData(search) || SearchItemText(search, kSearchFormulas, recordText_) ||
         SearchItemText(search, kSearchFormulas, endText_) || SearchItemText(search, kSearchFormulas, dataText_) ||
         SearchItemText(search, kSearchFormulas, initText_);
}

// ---- geometry ----

std::int32_t CPrintGroup::GetTop() const {
  // A group reaches up to the bottom of the next one, so moving a group also changes the height of
  // the one before it. The last group has no neighbour and uses its own frame.
  return next_ != nullptr ? next_->GetBottom() : Frame().GetTop();
}

CRect CPrintGroup::GetBounds() const { return {Frame().GetLeft(), GetTop(), Frame().GetRight(), GetBottom()}; }

// With a bottom of 0 and a next group whose bottom is -30, the top is -30 and the height 30.
std::int32_t CPrintGroup::GetHeight() const { return qvtforms::WrapSub(GetBottom(), GetTop()); }

CRect CPrintGroup::GetRealBounds() const {
  if (items_.empty()) return NormalizedRect(Frame().GetBounds());
  // Starts from the first item instead of an empty rectangle, which would pull the result towards
  // the origin. Frames are normalized because their edges may be swapped. {10, 10, 20, 20} and
  // {15, 5, 40, 12} give {10, 5, 40, 20}.
  CRect united = NormalizedRect(items_.front()->Frame().GetBounds());
  for (const auto& item : items_) {
    const CRect bounds = NormalizedRect(item->Frame().GetBounds());
    united = {std::min(united.left, bounds.left), std::min(united.top, bounds.top),
              std::max(united.right, bounds.right), std::max(united.bottom, bounds.bottom)};
  }
  return united;
}

// Items are asked before the title, so an item lying over the title wins the click. The band
// outside the title is no hit here; GroupHit answers for that.
CPrintItem* CPrintGroup::Hit(const CPoint& point) {
  for (auto& item : items_) {
    if (CPrintItem* hit = item->Hit(point)) return hit;
  }
  return RectContains(titleRect_, point) ? this : nullptr;
}

CPrintGroup* CPrintGroup::GroupHit(const CPoint& point) {
  const CRect band = GetBounds();
  // The top edge is excluded and the bottom edge included, so a point on the border of two groups
  // belongs to one of them: at y = -30, a band from -30 to 0 says no and the next one, whose
  // bottom is -30, says yes. For edges 0 and 500, x may run from 0 to 498.
  const bool inside = point.x >= band.left && point.x < qvtforms::WrapSub(band.right, 1) && point.y > band.top &&
                      point.y <= band.bottom;
  return inside ? this : nullptr;
}

// The horizontal part is ignored, so a group moves only up or down; ShiftGroup is the way to move
// it in both directions.
void CPrintGroup::Shift(std::int32_t /*dx*/, std::int32_t dy) { ShiftGroup(0, dy); }

// Items keep positions of their own, so they are shifted by the same amount to stay in place
// within the band.
void CPrintGroup::ShiftGroup(std::int32_t dx, std::int32_t dy) {
  CPrintItem::Shift(dx, dy);
  for (auto& item : items_) item->Shift(dx, dy);
}

void CPrintGroup::MoveTo(const CSize& offset, GDICache* /*cache*/) {
  // The frame's own hit point replaces the wanted x, so a sideways drag has no influence on the
  // move.
  CPrintItem::MoveTo(CSize{Frame().GetHitPoint().x, offset.cy}, nullptr);
}

// ---- items ----

CPrintItem* CPrintGroup::FindSymbol(const CString& symbol) {
  // The group's own symbol comes before its items, so an item of the same name is not reached
  // through this lookup.
  if (GetSymbol() == symbol) return this;
  for (auto& item : items_) {
    if (item->GetSymbol() == symbol) return item.get();
  }
  return nullptr;
}

// Compares the address of the linked field that BindFields has set, so it is of use only after
// binding. If several controls share a field, the first in the list is answered.
CPrintControl* CPrintGroup::FindDField(const DBFieldBase* field) {
  for (auto& item : items_) {
    auto* control = dynamic_cast<CPrintControl*>(item.get());
    if (control != nullptr && control->Binding().GetLinkedField() == field) return control;
  }
  return nullptr;
}

std::unique_ptr<CPrintItem> CPrintGroup::ReplaceObject(const CPrintItem* old,
                                                       std::unique_ptr<CPrintItem> replacement) {
  auto place = std::find_if(items_.begin(), items_.end(), [old](const auto& item) { return item.get() == old; });
  if (place == items_.end()) return nullptr;
  // The swap keeps the place in the list, and with it the drawing order, and leaves the old item
  // in the parameter for the caller to own. If the old item is not found, null is returned and the
  // replacement is destroyed with the parameter.
  std::swap(*place, replacement);
  return replacement;
}
