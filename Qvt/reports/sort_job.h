// SortJob: the work files of one sorted list run. WriteDescriptor names them (a new
// temporary ".$DS" and its base name), writes the key descriptor and opens the data file
// ".$TM"; WriteRecord writes one sort record (sort_record.h) per record of the run; Sort
// hands both to the external merge sort (Qvt/reports/sort/sort2.h), which writes the sort
// index file of each key into the user's folder; Cleanup deletes the work files (the
// index files stay). The job marks its work files as a live sort's; WriteDescriptor
// deletes those of sorts whose process was killed (qvtsort::RemoveWorkFilesOfDeadSorts).
//
// The key descriptor (text, CR LF lines): the key count (n, plus 1 when the header entry
// names a field); the key start 26; the index files' name (the sorted mask's table in the
// user's folder); with a header field "0" and its number negated; then per sort field its
// width and its number, negated when bit 0 of its join flag is set.
//
// Used by its run's loop thread, and created and deleted on the thread that owns the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Qvt/reports/export.h"
#include "Qvt/reports/output_field_entry.h"

class FileHandle;
namespace platform {
class LiveMark;
}
class QVTBaseApp;
class QVTDBLoop;
class QVTMask;

class QVT_REPORTS_API SortJob {
 public:
  // REQUIRES: mask is a mask of app's file set; both outlive the job. The loop (optional)
  // tells which position line a record of write mode 2 is; it is asked only in
  // WriteRecord, while it runs.
  SortJob(QVTBaseApp& app, QVTMask& mask, const QVTDBLoop* loop = nullptr);
  ~SortJob();
  SortJob(const SortJob&) = delete;
  SortJob& operator=(const SortJob&) = delete;

  // fields[0] is the header, fields[1..count] the sort fields (count beyond the list is
  // taken as the list's length; 0 or less writes an empty descriptor). A file that cannot
  // be created ends the program (QVTLoopControlWnd::CreateOutputFile).
  void WriteDescriptor(const std::vector<OutputFieldEntry>& fields, int count, int descending);
  // The sort record of the mask's current record and the position mask's current record.
  // Raises QVTError when the data file cannot take it.
  void WriteRecord();
  // Closes the data file and sorts. Returns 0; raises QVTError on failure.
  int Sort();
  // Closes the data file and deletes the six work files.
  void RemoveSortFiles();
  void Cleanup();

  const std::string& BaseName() const { return baseName_; }
  // How many killed sorts' work files WriteDescriptor found and deleted.
  int LeftoversRemoved() const { return leftoversRemoved_; }
  int RecordLength() const { return recordLength_; }
  int KeyStart() const { return keyStart_; }

 private:
  QVTBaseApp& app_;
  QVTMask& mask_;
  const QVTDBLoop* loop_;
  std::vector<OutputFieldEntry> fields_;
  int count_ = 0;
  int keyStart_ = 26;
  int recordLength_ = 26;
  std::string record_;
  std::unique_ptr<FileHandle> work_;
  std::string baseName_;
  int descending_ = 0;
  std::string userFolder_;  // where the index files go, with its separator
  std::unique_ptr<platform::LiveMark> mark_;  // held while the work files are this job's
  int leftoversRemoved_ = 0;
};
