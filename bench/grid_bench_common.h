// What the grid window benches share: a designer without dialogs, a timer, the scroll from
// the first row to the last painting each page, and the printed line per operation.
#pragma once

#include <QImage>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "Morv/core/morv_app.h"
#include "Qvtappl/ui/grid/qvt_grid.h"

namespace gridbench {

class SilentUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return false; }
  void ShowError(const CString&) override {}
  void ShowErrorList(const std::string&) override {}
  void SetWindowTitle(const CString&) override {}
};

inline double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline void ScrollEndToEnd(QVTGrid& grid, QImage& image) {
  QScrollBar* bar = grid.verticalScrollBar();
  for (int value = 0;; value += std::max(1, bar->pageStep())) {
    bar->setValue(std::min(value, bar->maximum()));
    grid.viewport()->render(&image);
    if (value >= bar->maximum()) break;
  }
}

inline void Report(const char* what, double window, double bare) {
  std::printf("%-8s window %9.2f ms   bare grid %9.2f ms   ratio %5.2f\n", what, window, bare,
              bare > 0 ? window / bare : 0.0);
}

}  // namespace gridbench
