// FontConfigPreload: loads the desktop's font configuration (fontconfig's configuration
// files and font caches) on a thread of its own, started before the display connection,
// so that a window program's first window with text finds it loaded instead of loading it
// then (qvt, morv). Qt-free header.
//
// Threads: the load runs on its own thread; Wait and the destructor belong to the thread
// that made the object.
#pragma once

#include <thread>

#include "platform/window/export.h"

namespace qvtwin {

class QVTWINDOW_API FontConfigPreload {
 public:
  FontConfigPreload();
  // Waits for the load.
  ~FontConfigPreload();
  FontConfigPreload(const FontConfigPreload&) = delete;
  FontConfigPreload& operator=(const FontConfigPreload&) = delete;

  // Returns once the configuration is loaded; again at once.
  void Wait();

 private:
  std::thread loader_;
};

}  // namespace qvtwin
