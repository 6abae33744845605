// The handle table: the numbers through which scripts refer to open files, tasks,
// counters and tables. One table of 600 rows per process; rows 1 to 599 are handed out
// (row 0 never), freed rows are reused last freed first. Handing out and freeing rows
// takes the table's lock, because host threads (MacMacro construction and destruction)
// and the run-time thread both do it. Looking a row up and a DB row's status do not: the
// database statements ask for them at every call (a record loop asks three times per
// record), so a row carries a version that a change makes odd while it lasts, and a
// reader takes the row again when the version moved under it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "Dvrun/export.h"

namespace dvrun {

class MacTask;

enum HandleKind : std::int32_t {
  kHandleFree = 0,
  kHandleFile = 1,
  kHandleTask = 2,
  kHandleCounter = 3,
  kHandleDb = 4,
};
inline constexpr std::int32_t kHandleKindCount = 5;

// "Unknown/Closed", "File", "Task", "Counter", "DB"; other numbers: "Unknown/Closed".
DVRUN_API std::string_view HandleKindName(std::int32_t kind);

class DVRUN_API HandleTable {
 public:
  static constexpr std::int32_t kRows = 600;

  // Closes what a row of a kind refers to when its task leaves it behind (the file,
  // counter and database statements register theirs). Failures may throw; the first one
  // reaches the caller of ReleaseTaskHandles.
  using Releaser = void (*)(void* object);

  HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // A row owned by the current task (kind still free). "Out of Macro runtime resources"
  // (code 8) when all 599 rows are in use.
  std::int32_t AllocHandle();
  std::int32_t AllocHandleOf(void* object, std::int32_t kind);
  // The same with the owner given: for hosts, whose threads have no current task.
  std::int32_t AllocHandleFor(void* object, std::int32_t kind, MacTask* owner);
  // "Resource out of Range" (code 9) for a row below 1 or above the highest ever handed
  // out; "Resource of bad Type - " wanted "/" actual for a row of another kind.
  void CheckHandle(std::int32_t row, std::int32_t kind);
  void* GetHandle(std::int32_t row, std::int32_t kind);
  void FreeHandle(std::int32_t row, std::int32_t kind);
  MacTask* Owner(std::int32_t row, std::int32_t kind);

  // The two integers of a DB row: the status of its last database statement (1 on a
  // fresh row; after DBOPEN the open's own status) and the attached flag (1: the host
  // lent the server).
  std::int32_t DbStatus(std::int32_t row);
  void SetDbStatus(std::int32_t row, std::int32_t status);
  std::int32_t DbAttached(std::int32_t row);
  void SetDbAttached(std::int32_t row, std::int32_t attached);

  // Frees the File, Counter and DB rows owned by `task`: File and Counter rows through
  // their releasers; a DB row that the host lent only loses its attached flag, any other
  // DB row is released. Task rows stay. A failure on one row does not stop the walk; once
  // every row is free, the first failure is thrown again.
  void ReleaseTaskHandles(MacTask* task);

  void SetReleaser(std::int32_t kind, Releaser releaser);

  std::int32_t HighWaterMark();

 private:
  // Every field is written under lock_; the version is odd while a change is under way
  // (BeginChange .. EndChange). The status alone is also written without the lock
  // (SetDbStatus): a plain value of its own, which the next handing out sets afresh.
  struct Row {
    std::atomic<std::uint32_t> version{0};
    std::atomic<void*> object{nullptr};
    std::atomic<MacTask*> owner{nullptr};
    std::atomic<std::int32_t> kind{kHandleFree};
    std::atomic<std::int32_t> status{1};
    std::atomic<std::int32_t> attached{0};
    std::int32_t next_free = 0;  // while the row is free; only under lock_
  };
  // One consistent reading of a row's fields.
  struct RowView {
    void* object;
    MacTask* owner;
    std::int32_t kind;
    std::int32_t status;
    std::int32_t attached;
  };

  std::int32_t AllocRowFor(MacTask* owner, void* object, std::int32_t kind);
  Row& RowAt(std::int32_t row) { return rows_[static_cast<std::size_t>(row)]; }
  // The row's fields, read without the lock; range and kind checked as CheckedRow does.
  RowView CheckedView(std::int32_t row, std::int32_t kind);
  Row& CheckedRow(std::int32_t row, std::int32_t kind);  // REQUIRES: lock_ held
  void FreeRow(std::int32_t row);                        // REQUIRES: lock_ held
  static void BeginChange(Row& r);                       // REQUIRES: lock_ held
  static void EndChange(Row& r);                         // REQUIRES: lock_ held
  // A row handed out or freed: every field but next_free, with a fresh status, as one change.
  static void Fill(Row& r, MacTask* owner, void* object, std::int32_t kind);  // REQUIRES: lock_ held

  std::recursive_mutex lock_;
  // Rows exist up to the high-water mark: the table is a static, and a run that opens
  // nothing should not pay for clearing 600 rows' pages at its start. The storage for all
  // rows is taken at the first row, so a row's place never moves while readers use it.
  struct RowStorageFree {
    void operator()(Row* rows) const;
  };
  std::unique_ptr<Row[], RowStorageFree> rows_;
  std::atomic<std::int32_t> high_water_{0};
  std::int32_t free_head_ = 0;
  std::array<Releaser, kHandleKindCount> releasers_{};
};

// The process's handle table.
DVRUN_API HandleTable& Handles();

}  // namespace dvrun
