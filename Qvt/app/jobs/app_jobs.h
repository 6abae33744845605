// AppJobs: the jobs of a running application from the application list, in eleven
// arrays by job number, and what runs them: menu jobs by command, the sub-jobs the window
// hands back (4111), script jobs on the worker ("MacMain") and script windows with their
// document function.
//
// Threads: the arrays are written only while the application opens and are read without
// a lock afterwards; script jobs and the mask functions of sub-jobs 11 and 12 run on the
// application's worker (typed work, QVTApp::PostWork), menu jobs on the caller's thread.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Qvt/app/export.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/tools/tools_string.h"

class QVTApp;
namespace dvrun {
class MacMacro;
}

class QVT_APP_API AppJobs {
 public:
  static constexpr int kArrays = 11;  // job numbers 0 to 10

  explicit AppJobs(QVTApp& app) : app_(app) {}
  AppJobs(const AppJobs&) = delete;
  AppJobs& operator=(const AppJobs&) = delete;

  // ---- the arrays ----
  // Appends the application list's entries of the application.
  void Load(CString application);
  // Appends one entry to the array of its job number; an entry whose job number lies
  // outside 0 to 10 is skipped with a log line. Answers whether it was taken.
  bool Add(const AppRecord& job);
  // The array of job number (empty outside 0 to 10).
  const std::vector<std::unique_ptr<AppRecord>>& Of(int number) const;
  // The first entry of job numbers 1 to 10 with that sub-job or shortcut; null when none.
  const AppRecord* FindBySubJob(int subJob) const;
  const AppRecord* FindByKey(int key) const;

  // ---- running them ----
  // Executes the job behind a menu command. Throws std::invalid_argument for an index
  // outside the group's array or a group outside -1 to 10.
  int ExecuteMenuJob(int group, int identifier);
  // The window's answer to message 4111: sub-job 5 starts the job's script window, 11
  // has the worker run the job's function of the definition mask, 12 of the mask (job
  // stays the caller's and must outlive the work).
  void OnMenuJobMessage(int subJob, const AppRecord* job);
  // On the worker: loads the job's program, hands it the command line and runs "MacMain".
  void RunScriptJob(const AppRecord& job);
  // Runs the job's program in a script window of the shell; for sub-jobs 250 to 299, 350
  // to 399 and 450 to 499 first selects the function number they carry (none for 0).
  // A function without parameter record beeps and is shown; no script window then.
  void StartMacroJob(const AppRecord& job, QVTApp* owner);
  // Document function `function` for a script: the function number, its parameter record
  // (pa_read) and the document function field "__job". Throws QVTError when the function
  // has no parameter record.
  void SelectDocumentFunction(int function);
  // Runs the function name of program synchronously; without the program or the
  // function shows "Makrofunktion "<name>" nicht gefunden". Answers whether it ran.
  bool CallScriptFunction(dvrun::MacMacro* program, const CString& name);

 private:
  QVTApp& app_;
  std::array<std::vector<std::unique_ptr<AppRecord>>, kArrays> jobs_;
};
