// The editor's side of form, info-list and mask documents: kinds and defaults, symbols,
// the grid, removing objects, #ifdef conditions and the search.
#include "Morv/core/forms/morv_doc.h"

#include <algorithm>

#include "Dvclib/input/precompile.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/print/design_format.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/draw/recording_dc.h"

namespace {

// The print group table kind of info lists, which names no table.
constexpr int kGroupTableInfoList = 1;
// ApplyIfDefs sets these two marks. The first is what Search and the generator test to pass an
// object over; the second goes on top of it and never stands alone.
constexpr std::uint32_t kExcluded = kItemSwitchedOff;
constexpr std::uint32_t kExcludedShown = kItemShowSwitchedOff;

struct KindTraits {
  const char* extension;
  int groupTable;  // the print group table kind; info lists have none
};

KindTraits Traits(MorvDocKind kind) {
  switch (kind) {
    case MorvDocKind::kForm:
      return {".fr", kGroupTableForm};
    case MorvDocKind::kInfoList:
      return {".br", kGroupTableInfoList};
    case MorvDocKind::kMask:
      // Masks leave the switch and share the final return, so every path through the function
      // gives a value.
      break;
  }
  return {".ms", kGroupTableScreenMask};
}

// The Win32 MulDiv(1, scale, divisions): the quotient rounded to the nearest integer.
std::int32_t RoundedQuotient(std::int32_t scale, std::int32_t divisions) {
  // Adding half the divisor before the truncating division rounds to nearest: 1000 in 6 divisions
  // is 1003 / 6 = 167. The divisor must not be 0, which GridStep checks first.
  return (scale + divisions / 2) / divisions;
}

std::int32_t GridStep(int mapMode, std::int32_t divisions, std::int32_t userStep) {
  // Map mode 4 counts in hundredths of an inch, mode 5 in thousandths. A division count wins over
  // the user step; user steps are kept in thousandths, so mode 4 turns 225 into 230 / 10 = 23.
  const std::int32_t scale = mapMode == 4 ? 100 : 1000;
  if (divisions != 0) return RoundedQuotient(scale, divisions);
  return mapMode == 4 ? RoundedQuotient(userStep, 10) : userStep;
}

std::unique_ptr<CPrintGroup> NewGroup(PrintGroupID kind, int mapMode, const Raster& grid, int groupTable) {
  std::uint32_t flags = 0;
  std::int32_t order = 0;
  // The first row of the kind supplies flags and order. Without a table or a matching row both
  // stay 0 and the group is still made.
  if (const PrintGroupTable* row = GetPrintGroupTable(groupTable)) {
    for (; row->kind != kGroupTableEnd; ++row) {
      if (row->kind != kind) continue;
      flags = row->flags;
      order = row->order;
      break;
    }
  }
  qvtdraw::RecordingDc screen;
  return std::make_unique<CPrintGroup>(screen, kind, kMorvGroupWidth, mapMode, &grid, flags, order);
}

}  // namespace

const char* MorvDocExtension(MorvDocKind kind) { return Traits(kind).extension; }

CMorvDoc::CMorvDoc(CMorvApp& app, MorvDocKind kind) : app_(app), kind_(kind) {
  SetDesignerDocument(true);
  switch (kind) {
    case MorvDocKind::kForm:
      Hooks().SetEventTable(FormEventTable());
      break;
    case MorvDocKind::kMask:
      Hooks().SetEventTable(MaskEventTable());
      break;
    case MorvDocKind::kInfoList:
      break;
  }
  InitDefaults();
}

// The qualified call names the version that runs during destruction anyway. It clears the model
// while hits_ and symbols_ still exist, since members go after this body.
CMorvDoc::~CMorvDoc() { CMorvDoc::ClearDocument(); }

void CMorvDoc::ClearDocument() {
  QVTPrintDoc::ClearDocument();
  // The map mode has to be set before UpdateRaster, which reads it to compute the steps. In mode 5
  // a form gets a vertical step of 167 from its 6 divisions; the other kinds have division 0 and
  // so take the user step of 225.
  SetMapMode(5);
  Raster& grid = GetGrid();
  if (kind_ == MorvDocKind::kForm) {
    grid.vDivision = 6;
  } else {
    grid.vDivision = 0;
    grid.vUser = 225;
  }
  grid.hDivision = 12;
  UpdateRaster();
  ClearApplication();
  // The hits are bare pointers to objects of the cleared document, so they must not outlive the
  // clearing.
  hits_.clear();
  currentHit_ = 0;
  symbols_.SetRunningNumber(FormSymbols::kFirstRunningNumber);
}

void CMorvDoc::InitDefaults() {
  ClearDocument();
  const KindTraits traits = Traits(kind_);
  SetGroupTableKind(traits.groupTable);
  // The defaults say every property, so the merging assignment takes them all.
  GetDefaultFormat() = DesignDefaultFormat(kind_ == MorvDocKind::kForm);
}

void CMorvDoc::OnNewDocument() {
  InitDefaults();
  // An info list has no table of its own; its two groups take the forms' defaults.
  const int table = kind_ == MorvDocKind::kInfoList ? kGroupTableForm : Traits(kind_).groupTable;
  std::unique_ptr<CPrintGroup> end = NewGroup(kGroupEnd, MapMode(), GetGrid(), table);
  if (kind_ == MorvDocKind::kInfoList) {
    std::unique_ptr<CPrintGroup> info = NewGroup(kGroupScreenInfo, MapMode(), GetGrid(), table);
    // The symbol is chosen while the group is still outside the document, so the group cannot
    // collide with itself.
    info->SetSymbol(symbols_.MakeUniqueSymbol(info->StandardSymbol()));
    // The end group begins where the info group ends.
    end->Shift(0, -info->GetHeight());
    AddGroup(std::move(info));
  }
  AddGroup(std::move(end));
  // Comes last, so that a new document counts as unmodified whatever its building did to the flag.
  SetModified(false);
}

// ---- grid and geometry ----

void CMorvDoc::UpdateRaster() {
  const int mapMode = MapMode();
  // Other map modes keep the steps they have, because GridStep knows the units of modes 4 and 5
  // alone.
  if (mapMode != 4 && mapMode != 5) return;
  Raster& grid = GetGrid();
  grid.hStep = GridStep(mapMode, grid.hDivision, grid.hUser);
  grid.vStep = GridStep(mapMode, grid.vDivision, grid.vUser);
}

void CMorvDoc::ChangeMapMode(std::int32_t mapMode) {
  const std::int32_t old = MapMode();
  if (mapMode == old) return;
  for (const auto& group : GetGroups()) group->ChangeMapMode(old, mapMode);
  SetMapMode(mapMode);
  SetModified(true);
}

bool CMorvDoc::SnapGroupsToGrid() {
  if (!IsGridShown()) return false;
  bool moved = false;
  const GroupList& groups = GetGroups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Bounds are read afresh in each round, because the rounds before may have shifted this group.
    // Heights count as bottom minus top, so top is the smaller value and, with y growing upwards,
    // the lower edge on the screen.
    const CRect old = groups[i]->GetBounds();
    CRect fitted = old;
    GetGrid().SizeToGrid(fitted);
    // A group that the fitting made lower than one grid step is extended downwards by a step.
    if (fitted.bottom - fitted.top < GetGrid().vStep) fitted.top -= GetGrid().vStep;
    if (fitted.top == old.top) continue;
    for (std::size_t j = i + 1; j < groups.size(); ++j) groups[j]->Shift(0, fitted.top - old.top);
    moved = true;
  }
  return moved;
}

void CMorvDoc::RemoveObject(const CPrintItem* object) {
  // The hits that go with the object: the object itself, and a group's items.
  std::vector<const CPrintItem*> gone{object};
  const GroupList& groups = GetGroups();
  // The bound leaves out the last group, which is the end group, together with its items. Written
  // as i + 1 it also holds for an empty list, where size() - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    CPrintGroup& group = *groups[i];
    if (&group == object) {
      // The item pointers are collected while the group still exists; afterwards they are merely
      // compared, never followed.
      for (const auto& item : group.GetItemList()) gone.push_back(item.get());
      const CRect bounds = group.GetBounds();
      std::unique_ptr<CPrintGroup> removed = TakeGroup(&group);
      // With the group taken out, index i already names its successor, so the shift starts there.
      for (std::size_t j = i; j < groups.size(); ++j) groups[j]->Shift(0, bounds.bottom - bounds.top);
      break;
    }
    auto& items = group.GetItemList();
    auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.get() == object; });
    if (found != items.end()) {
      items.erase(found);
      break;
    }
  }
  auto hit = std::find(hits_.begin(), hits_.end(), object);
  if (hit != hits_.end()) {
    const auto at = static_cast<std::size_t>(hit - hits_.begin());
    // The hit before the removed one becomes current: removing hit 3 gives 2, removing hit 0
    // leaves 0.
    currentHit_ = at > 0 ? at - 1 : 0;
  }
  std::erase_if(hits_, [&](const CPrintItem* item) { return std::find(gone.begin(), gone.end(), item) != gone.end(); });
}

// ---- conditions and search ----

void CMorvDoc::ApplyIfDefs(bool keepEditable) {
  dvclib::PreCompile preprocessor(nullptr);
  preprocessor.PreCompileString(app_.Project().Defines());
  const std::uint32_t excluded = keepEditable ? kExcluded | kExcludedShown : kExcluded;
  auto defined = [&](const CString& condition) { return condition.empty() || preprocessor.IsDefined(condition); };
  for (const auto& group : GetGroups()) {
    // Both marks are reset first, so a repeated run follows the present defines and not those of
    // an earlier run.
    group->Flags().ResetFlag(kExcluded | kExcludedShown);
    const bool groupTakesPart = defined(group->Access().GetConditionText());
    if (!groupTakesPart) group->Flags().SetFlag(excluded);
    for (const auto& item : group->GetItemList()) {
      item->Flags().ResetFlag(kExcluded | kExcludedShown);
      // An excluded group takes all its items with it, even those whose own condition is empty or
      // defined.
      if (!groupTakesPart || !defined(item->Access().GetConditionText())) item->Flags().SetFlag(excluded);
    }
  }
}

std::int32_t CMorvDoc::Search(const CSearchDoc& search) {
  hits_.clear();
  currentHit_ = 0;
  const bool definedOnly = search.Is(kSearchDefinedOnly);
  for (const auto& group : GetGroups()) {
    // Relies on the marks of the last ApplyIfDefs run. Skipping the group skips its items too.
    if (definedOnly && group->Flags().Is(kExcluded)) continue;
    if (group->SearchData(search)) hits_.push_back(group.get());
    for (const auto& item : group->GetItemList()) {
      if (definedOnly && item->Flags().Is(kExcluded)) continue;
      if (item->SearchData(search)) hits_.push_back(item.get());
    }
  }
  auto count = static_cast<std::int32_t>(hits_.size());
  // These matches have no object to show, so the answer can exceed the hit list: three hits plus a
  // match here and one in the globals give 5.
  if (search.Is(kSearchRegistration) && search.Search(Properties().GetRegistration())) ++count;
  if (search.Is(kSearchGlobals) && search.Search(GetGlobals() + Hooks().GetHookSource())) ++count;
  return count;
}
