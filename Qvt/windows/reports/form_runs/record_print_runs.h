// The runs that print record by record through the application's own printing:
//   QVTReportPrintStamm (sub-job 30): every record with the job's form of the master
//   record print;
//   QVTReportBelegDruck (sub-jobs 150-199): the documents of kind sub-job - 150, each with
//   its position lines, after the kind's document parameters were read.
// The printing itself is the record maintenance's (RecordPrinter, installed by the
// program); without it these runs do not start.
//
// Threads: as their base; the prints on the loop thread.
#pragma once

#include "Qvt/reports/loop_control.h"
#include "Qvt/windows/reports/form_runs/export.h"

class QVTBaseApp;

class REPORT_FORM_RUNS_API RecordPrinter {
 public:
  virtual ~RecordPrinter();
  // The application's current record with the form of its master record print; 1 when
  // printed.
  virtual int PrintRecord(QVTBaseApp& app) = 0;
  // The application's current document with its lineCount position lines (already in
  // the position mask's line buffer); 1 when printed.
  virtual int PrintDocument(QVTBaseApp& app, int lineCount) = 0;
};
REPORT_FORM_RUNS_API void SetRecordPrinter(RecordPrinter* printer);
REPORT_FORM_RUNS_API RecordPrinter* GetRecordPrinter();

class REPORT_FORM_RUNS_API QVTReportPrintStamm : public QVTLoopControlWnd {
 public:
  int PrepareRun() override;
  int AcceptRecord() override { return 1; }
  void OnRecord() override;

 protected:
  ~QVTReportPrintStamm() override = default;
};

class REPORT_FORM_RUNS_API QVTReportBelegDruck : public QVTLoopControlWnd {
 public:
  // Reads the document parameters of the sub-job's kind; a kind without parameters is
  // shown (with the warning sound) and the run does not start.
  int PrepareRun() override;
  // Only documents whose first field begins with the run's kind.
  int AcceptRecord() override;
  void OnRecord() override;
  int DocumentKind() const { return subJob - 150; }

 protected:
  ~QVTReportBelegDruck() override = default;
};
