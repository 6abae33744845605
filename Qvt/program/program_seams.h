// ProgramSeams: the windows the record maintenance and the report runs reach through
// seams of the layers below, installed while the program runs and given back at its end:
// a field's info list and info box (run modally on the GUI thread through the main
// window's 2217, the chosen link or line left on the owner's record-link stack), the
// info list's own application (opened as an entry's application is), the screen report's
// maintenance in a window of the frame, the command labels scripts set, and the scripts'
// forms through the main frame's 2301-2305.
//
// Threads: constructed and destroyed on the GUI thread; the runners are called from any.
#pragma once

#include <functional>

#include "Qvt/program/export.h"

class AppWindow;
class WindowApp;

class QVT_PROGRAM_API ProgramSeams {
 public:
  // open shows an application in a window of the frame (the frame's OpenApplication).
  explicit ProgramSeams(std::function<AppWindow*(WindowApp*)> open);
  ~ProgramSeams();
  ProgramSeams(const ProgramSeams&) = delete;
  ProgramSeams& operator=(const ProgramSeams&) = delete;
};
