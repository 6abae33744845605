// Setting an info list up for a table and running it: the list's application-list entry
// (info_list_entry.h) gives the group its own application opens with and the level the
// Format button needs; the application comes from the opener the program installs (the
// shell's CreateAndOpenApp with its job entries); the run and its loop over the
// application's main mask are made here, the loop not started. Without an opener, or when
// the application does not open, there is no list (RunInfoList answers 0 and shows
// nothing).
//
// Threads: the GUI thread. Callers on other threads ask the main window to run the list
// there (as a modal task, see script_info_list.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/windows/reports/export.h"
#include "Qvt/windows/reports/info_list_window.h"
#include "Qvtappl/app/app_record.h"

class CallMeBack;
class CQVTApp;
class QVTBaseApp;
class QWidget;
class ThreadRequestTarget;

// An opened application for an info list, with what the list needs of it.
struct InfoListApp {
  QVTBaseApp* app = nullptr;                  // opened; its main mask is listed
  ThreadRequestTarget* requests = nullptr;    // what the context entries run through
  std::function<void(const AppRecord&)> runOnRecord;  // an entry of sub-job 16 (loop thread)
  std::vector<AppRecord> contextJobs;         // its job-10 entries, in order
  std::function<bool(int)> runJobByKey;       // the program's own job for a number
  std::function<void(int)> executeMenuJob;    // menu job 10 with a number
  std::function<void()> release;              // gives back the list's use of app
  CQVTApp* program = nullptr;                 // the program: its window list, the run's
};

// entry: application name, group, program "<name>.ms", job 1, sub-job 1.
using InfoListAppOpener = std::function<std::optional<InfoListApp>(const AppRecord& entry)>;
QVT_REPORTS_UI_API void SetInfoListAppOpener(InfoListAppOpener opener);

struct InfoListRequest {
  std::string table;                    // the table's short name (the application's name)
  std::optional<std::string> startKey;  // key bytes; none: the table's start
  std::optional<std::string> endKey;    // none: to the table's end
  int keyPath = 1;
  std::string browseName;  // a plain name of the form folders; empty: "<table>.br"
  std::string tempText;    // the document's TempString
  bool multipleSelection = false;
};

// Setup: the entry, the application, the run and its loop (not started) in source.
// False when the application could not be had (source unchanged).
QVT_REPORTS_UI_API bool SetupInfoList(const InfoListRequest& request, CFinfoDlg::Source& source);

// Setup, then the list run modally; its result (0 when there was no list). owner receives
// the chosen rows (code 4122). REQUIRES: the GUI thread.
QVT_REPORTS_UI_API int RunInfoList(const InfoListRequest& request, CallMeBack* owner, QWidget* parent);
