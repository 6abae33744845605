// QVTReportTest: the trace run of every sub-job without a run of its own. For each
// accepted record it writes "-->key" before the base's work and "--key-->" and a line end
// after it into "TESTFILE.TMP" in the user's own folder (never the process's current
// folder), so the trace holds one line per record.
//
// Threads: the file is opened and closed by the creator's thread; OnRecord on the loop
// thread.
#pragma once

#include <cstdio>
#include <string>

#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/runs/export.h"

inline constexpr const char* kTraceFileName = "TESTFILE.TMP";

class REPORT_RUNS_API QVTReportTest : public QVTLoopControlWnd {
 public:
  // Creates (or empties) the trace file; without one the run does not start.
  QVTReportTest();
  int PrepareRun() override;
  void OnRecord() override;
  // The file's native name (empty when it could not be made).
  const std::string& TraceName() const { return traceName_; }

 protected:
  ~QVTReportTest() override;

 private:
  std::FILE* trace_ = nullptr;
  std::string traceName_;
};

// The position check of the update and sort runs: with a position mask that takes part
// in reading, a text line, a free position, or (when positions are written) a document
// without position is not a record of the run. 1 passes, 0 rejected.
class QVTBaseApp;
struct ReportParams;
REPORT_RUNS_API int PositionCheck(QVTBaseApp& app, const ReportParams* params);
