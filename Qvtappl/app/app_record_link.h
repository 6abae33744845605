// AppRecordLink: access to the application list, table "AA" of the installation, for the
// time of one use (made on the caller's stack; the table is open while it lives). It
// lists entries by job and sub-job or by application name, only those the logged-on
// user's levels let him see (user_levels.h), reads one entry for use, and registers
// entries from the designer's register lines (register_line.h).
//
// A missing definition of "AA" makes the link invalid: lists stay as they were, reads
// find nothing, Register answers false, and nothing is shown. Any other error while
// opening or listing is fatal (FatalError). Errors while registering reach the caller.
// Lists go through AppFileCache when it is on. A link is used by one thread at a time.
#pragma once

#include <memory>
#include <vector>

#include "Qvtappl/app/app_choice.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/export.h"

class DBField;
class QVTFile;

class QVTAPPL_API AppRecordLink {
 public:
  // Opens "AA" and links its columns.
  AppRecordLink();
  // Closes the table (errors of the close are lost).
  ~AppRecordLink();
  AppRecordLink(const AppRecordLink&) = delete;
  AppRecordLink& operator=(const AppRecordLink&) = delete;

  // False when the table's definition is missing.
  bool IsValid() const { return valid_; }

  // Copies the table's current record into entry (the command id stays); nothing when
  // not valid.
  void Assign(AppRecord& entry);

  // Appends the entries of job the user may see: with sub-job 0 every one, else those of
  // that sub-job; for sub-job 1 also those of sub-jobs 151 to 159 whose application name
  // no entry of the list has yet.
  void ListByJob(AppRecordList& list, int job, int subJob);
  // Appends the entries of jobs 1 to 10 whose application name equals appName in any
  // letter case, that the user may see.
  void ListByApp(AppRecordList& list, const CString& appName);

  // Reads the entry of entry's job, application name, program and sub-job. Found and
  // visible to the user: fills its name, form, group, level, comment and file name and
  // answers true; else entry stays as it was and the answer is false. Errors of the table
  // are thrown.
  bool ReadForUse(AppRecord& entry);

  // Inserts or updates the entry of job, application, program and sub-job. When it
  // exists and name is empty, name becomes the stored name and the answer is true; else
  // false. Group and level 0 leave the stored ones (empty for a new entry). The change
  // date is the program global "__datum". Errors of the table are thrown.
  bool Register(int job, const CString& application, const CString& program, int subJob,
                CString& name, const CString& form, const CString& comment, int group, int level);

 private:
  // Appends to taken the entries of job from the table (no cache); `before` is the
  // caller's list as it was, for the sub-job-1 rule.
  void ReadJob(const AppRecordList& before, AppRecordList& taken, int job, int subJob);
  void ReadApp(AppRecordList& taken, const CString& appName);
  // What the cache compares to see a change of the table since its reads.
  int ChangeStamp();
  // The key columns of an entry into the record buffer.
  void PutKey(int job, const CString& application, const CString& program, int subJob);

  std::unique_ptr<QVTFile> table_;
  bool valid_ = false;
  DBField* job_ = nullptr;
  DBField* app_ = nullptr;
  DBField* subJob_ = nullptr;
  DBField* program_ = nullptr;
  DBField* name_ = nullptr;
  DBField* form_ = nullptr;
  DBField* group_ = nullptr;
  DBField* level_ = nullptr;
  DBField* comment_ = nullptr;
  DBField* changed_ = nullptr;
  DBField* user_ = nullptr;
  DBField* shortcut_ = nullptr;  // null when the table has no such column
};

// Lists job and sub-job through a link of its own.
QVTAPPL_API void ReadAppRecordListByJob(AppRecordList& list, int job, int subJob);

// The applications the chooser offers (job 1, sub-job 1), in the list's order.
QVTAPPL_API std::vector<AppChoice> ReadApplicationChoices();
