// ControlRefreshes: the field controls of a client window whose refresh waits for the
// window's next flush. A worker changes the shown data on its own thread and defers the
// refresh of the controls it touched; the GUI thread refreshes them (without recalculating:
// the window shows what the worker calculated) when it flushes. While a sequence that must
// finish first runs, a nesting keeps flushes off; message 4148 flushes at once and keeps
// the nesting as it was.
//
// Threads: Defer, Discard and the nesting from any thread; Flush and FlushNow on the GUI
// thread.
#pragma once

#include <mutex>
#include <vector>

#include "Qvt/frames/export.h"

class FieldControl;

class QVT_FRAMES_API ControlRefreshes {
 public:
  // A control to be refreshed at the next flush.
  void Defer(FieldControl* control);
  void Discard();
  // Refreshes every deferred control unless refreshes are nested; true when any was.
  bool Flush();
  // Flushes whatever the nesting: it is set aside for the flush and put back.
  void FlushNow();
  void BeginNesting();
  void EndNesting();

 private:
  std::mutex mutex_;  // guards controls_ and nesting_
  std::vector<FieldControl*> controls_;
  int nesting_ = 0;
};
