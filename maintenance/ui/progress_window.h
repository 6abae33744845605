// The progress windows of the maintenance operations (templates 132, 137, 141, 142) as
// the progress sink: the text fields, the counters, the bar 1020 and "Abbruch", which
// sets the running operation's cancel flag and leaves the window open. While a window is
// open the host's main window (GetQVTMainWnd) is disabled.
//
// The window is a dialog on a user-interface thread (CUIDialog, shown modeless): told from
// another thread, its work is handed to the GUI thread, which keeps it painting. The
// operations of the service host run on its GUI thread, so the window serves the events
// waiting there whenever it is told something (at most every few milliseconds): it keeps
// painting and "Abbruch" works during the run. Qt-free header.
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
  std::unique_ptr<Window> window_;  // the operation's thread; its window lives on the GUI thread
  long long last_served_ms_ = 0;
};

}  // namespace qvtserv
