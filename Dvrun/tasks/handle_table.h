// The handle table: the numbers through which scripts refer to open files, tasks,
// counters and tables. One table of 600 rows per process; rows 1 to 599 are handed out
// (row 0 never), freed rows are reused last freed first. Handing out and freeing rows
// takes the table's lock, because host threads (MacMacro construction and destruction)
// and the run-time thread both do it.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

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
  struct Row {
    void* object = nullptr;
    std::int32_t next_free = 0;  // while the row is free
    MacTask* owner = nullptr;
    std::int32_t kind = kHandleFree;
    std::int32_t status = 1;
    std::int32_t attached = 0;
  };

  std::int32_t AllocRowFor(MacTask* owner);
  Row& CheckedRow(std::int32_t row, std::int32_t kind);  // REQUIRES: lock_ held
  void FreeRow(std::int32_t row);                        // REQUIRES: lock_ held

  std::recursive_mutex lock_;
  // Rows exist up to the high-water mark: the table is a static, and a run that opens
  // nothing should not pay for clearing 600 rows' pages at its start.
  std::vector<Row> rows_;
  std::int32_t high_water_ = 0;
  std::int32_t free_head_ = 0;
  std::array<Releaser, kHandleKindCount> releasers_{};
};

// The process's handle table.
DVRUN_API HandleTable& Handles();

}  // namespace dvrun
