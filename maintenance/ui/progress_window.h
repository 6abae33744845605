// The progress windows of the maintenance operations (templates 132, 137, 141, 142) as
// the progress sink: the text fields, the counters, the bar 1020 and "Abbruch", which
// sets the running operation's cancel flag and leaves the window open. While a window is
// open the host's main window (GetQVTMainWnd) is disabled.
//
// The operations run on the host's GUI thread, so the window serves the events waiting
// there whenever it is told something (at most every few milliseconds): it keeps
// painting and "Abbruch" works during the run. Told from another thread, the window's
// work is handed to the GUI thread. Qt-free header.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "maintenance/progress.h"
#include "maintenance/ui/export.h"

namespace qvtserv {

inline constexpr int kProgressBar = 1020;

class QVTSERV_UI_API ProgressWindow final : public ProgressSink {
 public:
  // Installs itself as the progress sink for its lifetime.
  ProgressWindow();
  ~ProgressWindow() override;
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  void Open(const ProgressLayout& layout, const std::vector<std::string>& texts,
            bool cancelAllowed, std::atomic<bool>* cancel) override;
  void ShowCounter(int control, int value) override;
  void ShowPercent(int percent) override;
  void Close() override;

 private:
  class Window;
  void Serve();

  ProgressSink* previous_;
  Window* window_ = nullptr;  // GUI thread only
  long long last_served_ms_ = 0;
};

}  // namespace qvtserv
