/*
 * Keeps the panes in fixed slots and remembers which one is current, without owning them. Changing
 * panes takes two steps: SetCurrent hides the former pane, and ShowCurrent then brings up the new
 * one with the focus.
 */
#include "Qvt/windows/reports/dialog/report_pane_band.h"

#include <algorithm>

#include "Qvt/windows/app/typed_controls.h"
#include "Qvt/windows/reports/params/report_panes.h"
#include "Qvtappl/ui/controls/check_ctrl.h"

// The index is not checked, unlike in At: it must lie between 0 and 7, and tabText must not be
// null.
void ReportPaneBand::Add(int index, QVTReportEntry* pane, const char* tabText) {
  panes_[static_cast<std::size_t>(index)] = pane;
  tabTexts_[static_cast<std::size_t>(index)] = tabText;
}

QVTReportEntry* ReportPaneBand::At(int index) const {
  return index >= 0 && index < kSlots ? panes_[static_cast<std::size_t>(index)] : nullptr;
}

int ReportPaneBand::CurrentIndex() const {
  for (int i = 0; i < kSlots; ++i)
    if (current_ != nullptr && panes_[static_cast<std::size_t>(i)] == current_) return i;
  return -1;
}

// Null hides the former pane and leaves none current.
void ReportPaneBand::SetCurrent(QVTReportEntry* pane) {
  if (current_ != nullptr && current_ != pane) current_->hide();
  current_ = pane;
}

void ReportPaneBand::ShowCurrent() {
  if (current_ == nullptr) return;
  current_->show();
  current_->raise();
  current_->Combo().setFocus();
  current_->update();
}

// Empty slots are skipped, so a label's position is not its slot: with panes in slots 1, 2 and 5,
// the label at position 2 belongs to slot 5.
std::vector<TabLabel> ReportPaneBand::TabLabels() const {
  std::vector<TabLabel> labels;
  for (int i = 0; i < kSlots; ++i)
    if (panes_[static_cast<std::size_t>(i)] != nullptr) labels.push_back({tabTexts_[static_cast<std::size_t>(i)].c_str(), false});
  return labels;
}

void ReportPaneBand::Layout(int margin, int areaWidth, int areaHeight) {
  const int width = std::max(0, areaWidth - 2 * margin);
  for (QVTReportEntry* pane : panes_)
    if (pane != nullptr) pane->setGeometry(margin, 2, width, kPaneBandHeight - 2);
  // The cast gives null for an empty slot 5 or another kind of pane. The list starts at 34, so an
  // area 300 high leaves it 264.
  if (auto* update = dynamic_cast<QVTUpdateEntry*>(At(5))) {
    const int top = kPaneBandHeight + 2;
    update->CheckList().setGeometry(margin, top, width, std::max(0, areaHeight - top - 2));
  }
}
