// QVTTabWnd: the page tabs of an application window. Each tab is labelled "&<d>-<name>"
// and is found by its digit d (the hot key after "&"): Alt+digit selects the tab with that
// digit, and a digit that no tab carries is not taken, so the key goes on to the frame.
//
// BuildTabLabels makes the labels from the application's job tabs and extra tabs: a job
// tab's digit is its number modulo 10 (number 1 counts as 0); the digit 0 gets one tab,
// "&0-Verwaltung", for the first such entry only. Extra tabs follow with their number
// modulo 10.
//
// Threads: the GUI thread.
#pragma once

#include <QTabBar>
#include <vector>

#include "Qvt/frames/export.h"
#include "Qvtappl/tools/tools_string.h"

struct TabEntry {
  int number = 0;
  CString name;  // 1252
};

struct TabLabel {
  CString text;  // 1252
  bool extra = false;
};

QVT_FRAMES_API std::vector<TabLabel> BuildTabLabels(const std::vector<TabEntry>& jobs,
                                                    const std::vector<TabEntry>& extras);

class QVT_FRAMES_API QVTTabWnd : public QTabBar {
 public:
  static constexpr int kControlId = 106;

  explicit QVTTabWnd(QWidget* parent = nullptr);

  void SetLabels(const std::vector<TabLabel>& labels);
  // The index of the tab whose hot key is digit, -1 when none.
  int FindTabNumber(int digit) const;
  // Selects the tab with that digit; false when there is none.
  bool SelectTabByNumber(int digit);
  // The digit of the selected tab, -1 without one.
  int GetCurTabNumber() const;
};
