// ProgramSeams: the windows the record maintenance and the report runs reach through
// seams of the layers below, installed while the program runs and given back at its end:
// a field's info list and info box (run on the GUI thread as modal tasks of the main
// window, the chosen link or line left on the owner's record-link stack), the
// info list's own application (opened as an entry's application is, with its jobs: the
// job-10 entries are the list's context menu, those of sub-job 16 served on the list's
// loop by the application), the screen report's maintenance in a window of the frame, the command labels scripts set, and the scripts'
// forms through the main frame's ScriptFormFrame (operations 2301-2305), and the info lists scripts open (over the
// owner's table, in its window, run by the main frame as modal tasks).
//
// Threads: constructed and destroyed on the GUI thread; the runners are called from any.
#pragma once

#include <functional>
#include <optional>

#include "Qvt/program/export.h"
#include "Qvt/windows/reports/info_list_setup.h"

class AppWindow;
class CQVTApp;
class WindowApp;

// The info list's own application for its entry (CreateAndOpenApp, then its jobs; an
// error there is shown and the list opens without context entries): the program's window
// list and the program's own job for a command number (runJobByKey, may be null) go with
// it. None when the application does not open.
QVT_PROGRAM_API std::optional<InfoListApp> OpenInfoListApp(const AppRecord& entry, CQVTApp* program,
                                                           const std::function<bool(int)>& runJobByKey);

class QVT_PROGRAM_API ProgramSeams {
 public:
  // open shows an application in a window of the frame (the frame's OpenApplication);
  // program is the program object, runJobByKey the dispatch of the program's own jobs.
  ProgramSeams(std::function<AppWindow*(WindowApp*)> open, CQVTApp& program,
               std::function<bool(int)> runJobByKey);
  ~ProgramSeams();
  ProgramSeams(const ProgramSeams&) = delete;
  ProgramSeams& operator=(const ProgramSeams&) = delete;
};
