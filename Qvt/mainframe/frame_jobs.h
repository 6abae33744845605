// FrameJobs: what the main frame's call-back codes open for workers and scripts, served
// by the program's job dispatch (tests record). The frame checks the user's level for
// every entry first, as the dispatch does for the user's own choices: a script cannot
// open an entry its user could not.
//
// Threads: the GUI thread.
#pragma once

#include "Qvt/mainframe/export.h"
#include "Qvtappl/app/app_record.h"

// Codes that open application-list entries handed in by the caller.
inline constexpr int kCallOpenEntry = 2216;       // the caller gives the entry away
inline constexpr int kCallOpenMaintenance = 2220;
inline constexpr int kCallOpenKeyEditor = 2223;
inline constexpr int kCallOpenScriptReport = 2225;
inline constexpr int kCallRunDialog = 2232;
inline constexpr int kCallScriptEnded = 4155;

class QVT_MAINFRAME_API FrameJobs {
 public:
  virtual ~FrameJobs();
  // 2216: opens the application of the entry with its selection text and parameter.
  virtual void OpenAppForRecord(const AppRecord& entry) = 0;
  // 2220, 2223, 2225: the new maintenance, key editor or report server; null for none.
  virtual void* OpenVerwForRecord(const AppRecord& entry) = 0;
  virtual void* OpenKeyEditor(const AppRecord& entry) = 0;
  virtual void* OpenScriptReportDlg(const AppRecord& entry) = 0;
  // 4155: frees the running script program of the task; false when none has it.
  virtual bool EndScriptTask(void* task) = 0;
};

// Whether the logged-on user may use the entry; shows "Keine Berechtigung für <name>" when
// not.
QVT_MAINFRAME_API bool UserMayUseEntry(const AppRecord& entry);
