// Opening a running application (Qvt/app/qvt_app.h) for an application-list entry in an
// application window of the frame: CreateAndOpenApp creates it with the user's level in
// the entry's group and opens its file set, OpenAppWindow also loads its jobs, shows it
// in a window with its worker and starts its record maintenance the way the opener asks:
// key entry for what a user chose, the preset entry, or nothing for an opener that starts
// it itself (a document function's script).
//
// Threads: the GUI thread.
#pragma once

#include <functional>

#include "Qvt/jobs/export.h"
#include "Qvtappl/app/app_record.h"

class AppWindow;
class QVTApp;
class WindowApp;

// The running application of the entry, opened: created with the level digit of
// g_levelgroup for the entry's group, opened by its application name, its visible group
// table built. Null when the group is outside 0-9 (no level), or when it cannot be created
// or opened (the error is shown then; its file set is closed and it is released).
QVT_JOBS_API QVTApp* CreateAndOpenApp(const AppRecord& entry);

// How an opened record maintenance starts.
enum class AppWindowStart {
  kKeyEntry,  // QVTVerw::Start (kVerwalten) without caller: key entry
  kPresets,   // QVTVerw::StartPresetEntry
  kNone,      // the opener starts it
  kKeyEditor, // only the mask's key editor group is shown; the opener starts it as the key editor
};

// CreateAndOpenApp, then the jobs of the application (an error there is shown and the
// application opens all the same), then its window in the frame with a worker of its own.
// Null for an entry without file name or an application that did not open, and for a key
// editor whose mask has no key editor group. open shows the application in a window of the frame with a worker of its own (the
// frame's OpenApplication).
QVT_JOBS_API AppWindow* OpenAppWindow(const std::function<AppWindow*(WindowApp*)>& open, const AppRecord& entry,
                                      AppWindowStart start = AppWindowStart::kKeyEntry);
// The running application an application window shows; null for none.
QVT_JOBS_API QVTApp* RunningAppOf(AppWindow* window);
