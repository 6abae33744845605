// QVTReportUpd: the update run (sub-job 21). The job's program entry names the update
// rule; the functions chosen in the report dialog are applied to every record that
// passes the position check. A record that cannot be locked aborts the run; the records
// changed before stay changed.
//
// Threads: as its base; SetJob before PrepareRun.
#pragma once

#include <memory>

#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/runs/export.h"
#include "Qvtappl/app/app_record.h"

class QVTUpdate;

class REPORT_RUNS_API QVTReportUpd : public QVTLoopControlWnd {
 public:
  QVTReportUpd();
  void SetJob(const AppRecord& job) { job_ = job; }

  // Loads the rule and selects its functions; a rule that does not load is shown and the
  // run does not start (0).
  int PrepareRun() override;
  int AcceptRecord() override;
  void OnRecord() override;

  QVTUpdate* Rule() const { return rule_.get(); }
  int Updated() const { return updated_; }

 protected:
  ~QVTReportUpd() override;

 private:
  AppRecord job_;
  std::unique_ptr<QVTUpdate> rule_;
  int updated_ = 0;  // loop thread
};
