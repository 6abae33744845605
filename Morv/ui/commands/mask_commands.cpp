// The mask view's commands (mask_commands.h).
#include "Morv/ui/commands/mask_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <QImage>
#include <QPainter>
#include <memory>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"
#include "platform/window/painter_dc.h"

namespace morvui {

namespace {

// Width given to each page group built for the form, whatever width the mask's group had.
constexpr std::int32_t kSheetGroupWidth = 25000;
constexpr RGBCOLOR kWhite = 0xFFFFFF;

// Each branch builds the new item from the same CPrintData, which is how the shared data part is
// carried over. A new InputKind needs a case here, because ConvertFirstSelected dereferences the
// result without testing it for null.
std::unique_ptr<CPrintItem> Converted(const CPrintData& data, InputKind kind) {
  switch (kind) {
    case InputKind::kEdit:
      return std::make_unique<CPrintEdit>(data);
    case InputKind::kData:
      return std::make_unique<CPrintData>(data);
    case InputKind::kComboBox:
      return std::make_unique<CPrintComboBox>(data);
    case InputKind::kInfoBox:
      return std::make_unique<CPrintInfoBox>(data);
    case InputKind::kButton:
      return std::make_unique<CPrintButton>(data);
    case InputKind::kDateBox:
      return std::make_unique<CPrintDateBox>(data);
  }
  return nullptr;
}

bool IsSheetGroup(const CPrintGroup& group) { return group.ID() == kGroupScreenPage || group.ID() == kGroupEnd; }

// The copy of a mask item on the sheet, or null for kinds the sheet leaves out.
std::unique_ptr<CPrintItem> SheetCopy(CPrintItem& item) {
  // A button that shows only its caption has no value to print.
  if (auto* button = dynamic_cast<CPrintButton*>(&item); button != nullptr && !button->Options().ShowsValue()) return nullptr;
  // The button test above has to come before this cast: a button is itself a data item and would
  // be copied here even when it shows only its caption.
  if (auto* data = dynamic_cast<CPrintData*>(&item)) {
    // Input kinds print as the plain data item they are built on.
    auto copy = std::make_unique<CPrintData>(*data);
    copy->Settings().SetFunctionField({});
    return copy;
  }
  if (auto* text = dynamic_cast<CPrintText*>(&item)) return std::make_unique<CPrintText>(*text);
  return nullptr;
}

// Products before the division, so small ratios keep their precision.
std::int32_t Scaled(std::int32_t value, std::int32_t to, std::int32_t from) {
  // A zero layout value leaves the position unscaled instead of dividing by zero. The product is
  // formed in 64 bits because two large 32-bit factors can overflow. Scaled(300, 100, 50) gives
  // 600; the division drops the fraction, so Scaled(-5, 1, 2) gives -2.
  if (from == 0) return value;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * to / from);
}

}  // namespace

// The checks come first, so a false answer leaves selection and document untouched. After a
// conversion nothing is selected; a caller that needs the new item has to look it up in the group.
bool ConvertFirstSelected(CMorvView& view, InputKind kind) {
  DesignCanvas& canvas = view.Canvas();
  if (canvas.Selection().empty()) return false;
  CPrintData* data = canvas.Selection().front()->IsCPrintData();
  if (data == nullptr) return false;
  CPrintGroup* group = view.Doc().FindGroup(data);
  if (group == nullptr) return false;
  std::unique_ptr<CPrintItem> replacement = Converted(*data, kind);
  // The selection holds raw pointers, among them one to the item about to be replaced, so it is
  // emptied while that item still exists. The group keeps data alive until ReplaceObject.
  canvas.UnselectAll();
  canvas.CalcSize(*replacement);
  group->ReplaceObject(data, std::move(replacement));  // the old item goes with the answer
  view.Doc().MarkModified();
  view.viewport()->update();
  return true;
}

// Works in two passes: the first builds and stacks the groups and records which mask group belongs
// to which form group, the second fills them. The form's former groups are lost, so a caller must
// ask before calling.
void CopyScreenPages(CMorvDoc& mask, CMorvView& formView) {
  CMorvDoc& form = formView.Doc();
  DesignCanvas& canvas = formView.Canvas();
  // The selection and the current group point into the groups removed below, so both are dropped
  // first.
  canvas.UnselectAll();
  canvas.SetCurrentGroup(nullptr);
  while (!form.GetGroups().empty()) form.TakeGroup(form.GetGroups().front().get());
  form.SetGlobals(mask.GetGlobals());
  form.Hooks().SetHookSource(mask.Hooks().GetHookSource());

  // The group constructor wants a device context. A painter on a one-pixel image supplies it
  // without a window, and nothing is drawn there. The three are destroyed in reverse order, as a
  // painter must end before its image does.
  QImage image(1, 1, QImage::Format_RGB32);
  QPainter painter(&image);
  qvtwin::PainterDc screen(painter);
  const Raster* grid = form.IsGridShown() ? &form.GetGrid() : nullptr;
  // The raw pointers stay valid while groups are added, because both lists hold their groups
  // through unique_ptr and only the pointers move.
  std::vector<std::pair<CPrintGroup*, CPrintGroup*>> pages;  // mask group, form group
  for (const auto& source : mask.GetGroups()) {
    if (!IsSheetGroup(*source)) continue;
    auto group = std::make_unique<CPrintGroup>(screen, source->ID(), kSheetGroupWidth, mask.MapMode(), grid,
                                               source->GetGroupFlags(), source->GetOrder());
    if (!source->GetSymbol().empty()) group->SetSymbol(form.Symbols().MakeUniqueSymbol(source->GetSymbol()));
    group->Access().SetConditionText(source->Access().GetConditionText());
    // Taken before AddGroup, which leaves group empty.
    CPrintGroup* added = group.get();
    if (!pages.empty()) {
      // Y falls going down the page, and a group begins at GetBottom and ends at GetTop. The new
      // group's beginning is moved to the end of the page before it: with that end at -3000 and
      // its own beginning at 0, it shifts by -3000.
      std::int32_t edge = pages.back().second->GetTop();
      if (grid != nullptr) {
        CPoint snapped{0, edge};
        form.GetGrid().SnapToGrid(snapped);
        edge = snapped.y;
      }
      added->ShiftGroup(0, edge - added->GetBottom());
    }
    form.AddGroup(std::move(group));
    pages.emplace_back(source.get(), added);
  }
  // A form ends with its end group: the pages grow by pushing it down. A mask written
  // without one still gives a sheet that has it.
  if (form.GetGroups().empty() || form.GetGroups().back()->ID() != kGroupEnd) {
    std::unique_ptr<CPrintGroup> end = form.MakeGroup(kGroupEnd);
    if (!form.GetGroups().empty()) end->ShiftGroup(0, form.GetGroups().back()->GetTop() - end->GetBottom());
    form.AddGroup(std::move(end));
  }

  const std::int32_t maskWidth = mask.GetLayoutValue(1);
  const std::int32_t maskHeight = mask.GetLayoutValue(3);
  const std::int32_t formWidth = form.GetLayoutValue(1);
  const std::int32_t formHeight = form.GetLayoutValue(3);
  for (auto [source, target] : pages) {
    // GrowGroupToFit below receives only a rectangle, so the group it is meant for is made current
    // first.
    canvas.SetCurrentGroup(target);
    for (const auto& item : source->GetItemList()) {
      std::unique_ptr<CPrintItem> copy = SheetCopy(*item);
      if (copy == nullptr) continue;
      if (auto* font = dynamic_cast<CPrintFont*>(copy.get())) {
        font->Look().SetBkColor(kWhite);
        font->Look().SetBkColorIndex(-1);
      }
      // Makes the position relative to the source group, so it can be scaled apart from where the
      // group stands. Source at -1000, item at -1200: the item moves to -200, scales by 200/20 to
      // -2000, and in a target at -5000 ends at -7000.
      copy->Shift(0, -source->GetBottom());
      const std::int32_t left = Scaled(copy->Frame().GetLeft(), formWidth, maskWidth);
      const std::int32_t top = Scaled(copy->Frame().GetBottom(), formHeight, maskHeight);
      // Only the position is scaled; the item keeps its size. The target's edge is read anew for
      // each item, so a group pushed down by the growth of an earlier one is met where it stands
      // now.
      copy->Shift(left - copy->Frame().GetLeft(), top - copy->Frame().GetBottom() + target->GetBottom());
      // Read before the move below, after which copy is null.
      const CRect bounds = copy->Frame().GetBounds();
      target->AddItem(std::move(copy));
      canvas.GrowGroupToFit(bounds);
    }
  }
  canvas.SetCurrentGroup(nullptr);
}

// For the short name "kd" the text is "8,kd,kd.fr,33,Stammblatt,QVTSTAMM".
CString MasterSheetRegistration(const CString& shortName) {
  return "8," + shortName + "," + shortName + ".fr,33,Stammblatt,QVTSTAMM";
}

// Text for a mayReplace callback; CreateMasterSheet asks only through that callback and does not
// call this itself.
CString ReplaceFormQuestion(const std::string& path) {
  return CString("Das Formular ") + CString(path.c_str()) +
         CString(" existiert bereits.\n\nSoll es durch ein generiertes Stammblatt ersetzt werden ?");
}

namespace {

// The file of the folder whose name equals name in any letter case; empty when none.
std::string ExistingFileAnyCase(const std::string& folder, const std::string& name) {
  // With the error_code form a folder that cannot be opened gives an empty range instead of an
  // exception, so it counts as holding no such file. An empty folder name means the current
  // directory.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
    const std::string found = entry.path().filename().string();
    // The sizes are compared first because std::equal takes its length from found and would read
    // past the end of a shorter name.
    if (found.size() == name.size() &&
        std::equal(found.begin(), found.end(), name.begin(), [](char a, char b) {
          // tolower is undefined for negative values, which a plain char above 127 can have, hence
          // the casts.
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return entry.path().string();
  }
  return {};
}

}  // namespace

bool CreateMasterSheet(CMorvDoc& mask, CMorvView& formView, const std::string& formFolder,
                       const std::function<bool(const std::string& path)>& mayReplace) {
  CMorvDoc& form = formView.Doc();
  const CString shortName = mask.GetShortName();
  if (shortName.empty()) {
    if (formView.showMessage) formView.showMessage("Kein Dateiname in diesem Dokument");
    return false;
  }
  {
    std::string folder = formFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string existing = ExistingFileAnyCase(folder, shortName + ".fr");
    // The callback gets the path as spelled on disk. A missing callback counts as a refusal. Up to
    // here the form has not been changed.
    if (!existing.empty() && (!mayReplace || !mayReplace(existing))) return false;
  }
  // Set first, because the registration text and the path below read the name back from the form.
  form.SetShortName(shortName);
  CopyScreenPages(mask, formView);
  if (form.SnapGroupsToGrid()) formView.UpdateScrollSizes();
  form.MarkModified();
  form.Properties().SetRegistration(MasterSheetRegistration(form.GetShortName()));
  std::string folder = formFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string path = folder + form.GetShortName() + ".fr";
  form.SetPath(path);
  form.RegisterDocument();
  // The result is kept so that the view is repainted after a failed save too; the form then still
  // holds the generated pages.
  const bool saved = form.SaveAs(path);
  formView.viewport()->update();
  return saved;
}

}  // namespace morvui
