// FrameJobs: what the main frame's call-back codes open for workers and scripts, served
// by the program's job dispatch (tests record). The frame checks the user's level for
// every entry first, as the dispatch does for the user's own choices: a script cannot
// open an entry its user could not.
//
// Threads: the GUI thread.
#pragma once

#include <cstdint>

#include "Qvt/app/app_seams.h"
#include "Qvt/mainframe/export.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/tools/tools_geometry.h"

class QWidget;

// The frame's codes of the applications are in Qvt/app/app_seams.h; the script report's
// opener is the script server's (Qvtappl/app/dv_app_server.h).

// A form request (2301-2305), filled by the record maintenance's open-form operation.
struct FormRequest {
  CString texts[4];
  QVTApp* app = nullptr;  // the calling application
  int preview = 0;        // the script's page view: 0 none, positive preview, negative
                          // preview without printing
  void* form = nullptr;   // out: set by 2301, none when the form could not be made
  int group = 0;
  int flag = 0;
};

// The main frame as a script's form operations meet it: from any thread, operation
// (kCallOpenForm .. kCallOutputForm, Qvt/app/app_seams.h) runs on request's form on the
// GUI thread and its answer comes back; 0 without the frame's jobs.
class QVT_MAINFRAME_API ScriptFormFrame {
 public:
  virtual ~ScriptFormFrame();
  virtual std::intptr_t RunScriptForm(int operation, FormRequest& request) = 0;
};

class QVT_MAINFRAME_API FrameJobs {
 public:
  virtual ~FrameJobs();
  // OpenEntry: opens the application of the request's entry with its key text, and hands it
  // the selection data (taken from the request).
  virtual void OpenAppForRecord(ChainRequest& request) = 0;
  // The new maintenance or key editor (MaintenanceFrame), the report server
  // (ScriptReportOpener); null for none.
  virtual QVTVerw* OpenVerwForRecord(const AppRecord& entry) = 0;
  virtual QVTVerw* OpenKeyEditor(const AppRecord& entry) = 0;
  virtual DVReportServer* OpenScriptReportDlg(const AppRecord& entry) = 0;
  // 4155: frees the running script program of the task; false when none has it.
  virtual bool EndScriptTask(void* task) = 0;
  // The start on its target (RunMaintenanceStart). Errors reach the calling worker.
  virtual void StartMaintenance(MaintenanceStart& start) = 0;
  // 2301-2305 on the request's form; the answer goes back to the caller.
  virtual std::intptr_t FormCall(int code, FormRequest& request) = 0;
};

// Whether the logged-on user may use the entry; shows "Keine Berechtigung für <name>" when
// not.
QVT_MAINFRAME_API bool UserMayUseEntry(const AppRecord& entry);
