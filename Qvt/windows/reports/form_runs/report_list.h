// QVTReportList: the list printing run (sub-job 22; the document lists 200-249, 300-349
// and 400-449 of one document kind). Every accepted record is output with the job's form;
// the form's script takes part through the report hooks:
//   21 "@ReportInit"        below -1: the run does not start; 1 and more: the order field
//   22 "@ReportSelection"   below -1: abort; 0: reject; else the form's condition decides
//   23 "@ReportJobToDo"     below -1: abort; 0: nothing output for the record
//   68 "@ReportGetNextLink" 1: TempString holds the next linked record (0: the next main)
//   24 "@ReportFinish", 25 "@ReportBreak" at the end (results ignored)
// The form's output is finished on the GUI thread when the run has finished; an aborted
// run leaves it unfinished. A print the user cancelled aborts the run quietly. A finished
// run hands its temporary base name to the application's own "TempString" (empty for a
// plain list), and while the form's preview is open a macro waits for the user.
//
// Threads: PrepareRun on the creator's thread; the hooks and the output on the loop
// thread; the finish of the output on the GUI thread (the loop waiting).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Qvt/reports/loop_control.h"
#include "Qvt/windows/reports/form_runs/export.h"
#include "Qvtappl/app/app_record.h"

class QVTBaseApp;

namespace qvtprint {
class JobForm;
}

inline constexpr int kHookReportInit = 21;
inline constexpr int kHookReportSelection = 22;
inline constexpr int kHookReportJobToDo = 23;
inline constexpr int kHookReportFinish = 24;
inline constexpr int kHookReportBreak = 25;
inline constexpr int kHookReportGetNextLink = 68;

class REPORT_FORM_RUNS_API QVTReportList : public QVTLoopControlWnd {
 public:
  QVTReportList();
  void SetJob(const AppRecord& job) { job_ = job; }

  int PrepareRun() override;
  int RequestStart() override;
  int AcceptRecord() override;
  void OnRecord() override;
  void OnAborted() override;
  void OnFinished() override;
  // GUI thread: ends the form's output.
  virtual void OutputForm();
  bool MacroMayGoOn() const override;

  qvtprint::JobForm* Form() const { return form_.get(); }
  // The document kind of a document list (0 for a plain list).
  int DocumentKind() const { return documentKind_; }
  // The temporary base name of a document list (empty otherwise).
  const std::string& TempBaseName() const { return tempBase_; }

 protected:
  ~QVTReportList() override;

 private:
  int RunHook(int id);
  void MarkLinkedMasks();
  bool PrepareDocumentKind();
  int DefaultOrderField();

  AppRecord job_;
  std::unique_ptr<qvtprint::JobForm> form_;
  int documentKind_ = 0;
  std::string tempBase_;
  std::function<void(QVTBaseApp&, const std::string&)> setAppTempString_;
};

// A number whose kind the sub-job selects, and whether its parameter record is read.
REPORT_FORM_RUNS_API bool IsDocumentListSubJob(int subJob);
REPORT_FORM_RUNS_API int DocumentKindOfList(int subJob);
