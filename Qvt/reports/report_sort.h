// QVTReportSort: the sorted list run (sub-job 20). For every accepted record it writes
// one sort record through its SortJob; when the run has finished it sorts them into one
// sort index file per sort field in the user's folder, which later runs ordered by that
// field read instead of a key path. The work files go when the run is deleted.
//
// The sort fields come from the report dialog's sort-format pane (entry 0 the header).
// Threads: as its base; SetSortFields before the run starts.
#pragma once

#include <memory>
#include <vector>

#include "Qvt/reports/export.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/output_field_entry.h"
#include "Qvt/reports/sort_job.h"

// What precedes the sort's own error text in the error dialog.
inline constexpr const char* kSortFailedText = "Kann Sortierung nicht ausf\xFChren\n";
// Shown when a sort found and deleted the work files of sorts that were killed, with
// their count.
inline constexpr const char* kLeftoversRemovedText =
    "Arbeitsdateien abgebrochener Sortierungen entfernt: ";

class QVT_REPORTS_API QVTReportSort : public QVTLoopControlWnd {
 public:
  QVTReportSort();

  // The sort-format pane's list: fields[0] the header, then `count` sort fields.
  void SetSortFields(std::vector<OutputFieldEntry> fields, int count, bool descending);
  SortJob* Job() const { return job_.get(); }

  // The position check: with the position mask taking part in reading (read mode 2), a
  // text or free position line is rejected, and with write mode 2 also a position mask
  // without a record.
  int AcceptRecord() override;
  // Makes the SortJob and writes the key descriptor, then the base's window.
  int CreateProgressWindow(void* placeOver) override;
  // A run started without a progress window makes its SortJob here.
  void OnLoopStart() override;
  // Writes the sort record and goes on; without sort fields the run aborts here.
  void OnRecord() override;
  // Sorts; a failure is shown (kSortFailedText and the error's text) and the run still
  // ends normally.
  void OnFinished() override;

 protected:
  ~QVTReportSort() override;

 private:
  void MakeJob();
  void ShowSortError(const QVTError& error) const;

  std::vector<OutputFieldEntry> fields_;
  int count_ = 0;
  bool descending_ = false;
  std::unique_ptr<SortJob> job_;
  bool writeFailed_ = false;
};
