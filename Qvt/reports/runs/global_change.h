// The global change run (sub-job 23) and the global delete run (sub-job 24).
//
// GlobAendLoop applies the changes of the parameter block to every accepted record and
// writes the records back. A mask takes part in the change when a change names one of
// its fields: only those masks are locked and written. Changes on the main mask and the
// position mask together are refused before the run starts. A record whose lock is
// refused is not changed at all: the run stops there, shows which record it was, and
// counts only the records it wrote.
//
// GlobDelPrepLoop deletes every accepted record, the loop reading the next one first.
//
// Both start only when the user's level in the job's group reaches the job's level and
// the user may change (delete) records of the main table.
//
// Threads: as their base; OnRecord on the loop thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/runs/export.h"
#include "Qvtappl/app/app_record.h"

class QVTMask;

inline constexpr const char* kMessageBaseAndPosition = "\xC4nderung Basis + Position gleichzeitig unzul\xE4ssig!";
inline constexpr const char* kMessageNoChangeRight = "Keine Berechtigung zum \xC4ndern der Datens\xE4tze!";
inline constexpr const char* kMessageNoDeleteRight = "Keine Berechtigung zum L\xF6schen der Datens\xE4tze!";
inline constexpr const char* kMessageNoJobRight = "Keine Berechtigung f\xFCr diese Funktion!";

// How a run shows a message box (texts in code page 1252); the program installs the
// window one, tests a recorder.
// Without one the text goes nowhere (the run's outcome still says it).
class REPORT_RUNS_API RunMessages {
 public:
  virtual ~RunMessages();
  virtual void ShowError(const std::string& text) = 0;
};
REPORT_RUNS_API void SetRunMessages(RunMessages* messages);
REPORT_RUNS_API void ShowRunError(const std::string& text);

class REPORT_RUNS_API GlobAendLoop : public QVTLoopControlWnd {
 public:
  GlobAendLoop();
  // The job whose group and level the user must reach (without one: no such check).
  void SetJob(const AppRecord& job) { job_ = job; }

  // Switches the position walk on when a change names a position field.
  int PrepareRun() override;
  int RequestStart() override;
  int AcceptRecord() override;
  void OnRecord() override;
  void OnAborted() override;
  void OnFinished() override;

  // Records written so far (loop thread while running; read after the end).
  int Written() const { return written_.load(); }
  // True when a lock was refused and the run stopped there.
  bool LockRefused() const { return lockRefused_.load(); }

  // Whether a change names a field of the mask at place.
  bool Changes(int place) const;

 protected:
  ~GlobAendLoop() override;

 private:
  // Locks what this record needs; false (nothing changed, run aborted) when refused.
  bool LockRecord();
  void RefuseLock(QVTMask& mask);
  void LoadPositionRecord();
  void ApplyChanges();
  void WriteBack();
  void ReleaseLocks();
  bool IsNewMainRecord();

  std::optional<AppRecord> job_;
  std::int64_t lockedMainLink_ = 0;
  std::int64_t positionLink_ = 0;  // the walked position line's own record (0: none)
  std::vector<std::pair<QVTMask*, std::int64_t>> linkedLocks_;
  std::atomic<int> written_ = 0;
  std::atomic<bool> lockRefused_ = false;
};

class REPORT_RUNS_API GlobDelPrepLoop : public QVTLoopControlWnd {
 public:
  void SetJob(const AppRecord& job) { job_ = job; }
  int RequestStart() override;
  void OnRecord() override;
  int Deleted() const { return deleted_.load(); }

 protected:
  ~GlobDelPrepLoop() override = default;

 private:
  std::optional<AppRecord> job_;
  std::atomic<int> deleted_ = 0;
};

// Whether the user's level in the job's group reaches the job's level (true without a
// job); shows the refusal and answers false otherwise.
REPORT_RUNS_API bool MayRunJob(const std::optional<AppRecord>& job);
// Whether the user's rights on the main table allow the run (change or delete); shows
// the refusal and answers false otherwise.
REPORT_RUNS_API bool MayChangeRecords(QVTBaseApp& app);
REPORT_RUNS_API bool MayDeleteRecords(QVTBaseApp& app);
