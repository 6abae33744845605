// ReportPaneBand: the parameter panes of a report dialog, in their band between the page
// tabs and the mask: eight slots (by tab number), each pane with the text of its tab, and
// the pane shown. The panes are children of the dialog's client area, which deletes them.
//
// Threads: the GUI thread.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Qvt/frames/tab_wnd.h"
#include "Qvt/windows/reports/dialog/export.h"

class QVTReportEntry;

// The band of the panes: from 2 to 32 pixels below the top of the mask area.
inline constexpr int kPaneBandHeight = 32;

class QVT_REPORT_DIALOG_API ReportPaneBand {
 public:
  static constexpr int kSlots = 8;

  void Add(int index, QVTReportEntry* pane, const char* tabText);
  // The pane of a slot; null for an empty slot or an index outside them.
  QVTReportEntry* At(int index) const;
  QVTReportEntry* Current() const { return current_; }
  // The slot of the current pane; -1 without one.
  int CurrentIndex() const;
  // Hides the pane shown before when another becomes current.
  void SetCurrent(QVTReportEntry* pane);
  // Shows the current pane and gives its combo box the focus.
  void ShowCurrent();
  // The tabs of the panes, in slot order.
  std::vector<TabLabel> TabLabels() const;
  // Lays the panes out across the band, margin in from the area's sides; the check list
  // of a function pane fills the area below the band.
  void Layout(int margin, int areaWidth, int areaHeight);

 private:
  std::array<QVTReportEntry*, kSlots> panes_{};
  std::array<std::string, kSlots> tabTexts_{};
  QVTReportEntry* current_ = nullptr;
};
