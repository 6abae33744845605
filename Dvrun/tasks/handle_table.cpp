// The handle table: a high-water mark for rows never used, a free list for returned ones.
#include "Dvrun/tasks/handle_table.h"

#include <exception>
#include <string>
#include <vector>

#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/machine.h"

namespace dvrun {

std::string_view HandleKindName(std::int32_t kind) {
  switch (kind) {
    case kHandleFile:
      return "File";
    case kHandleTask:
      return "Task";
    case kHandleCounter:
      return "Counter";
    case kHandleDb:
      return "DB";
    default:
      return "Unknown/Closed";
  }
}

HandleTable::HandleTable() = default;

std::int32_t HandleTable::AllocHandle() { return AllocRowFor(Machine().task); }

std::int32_t HandleTable::AllocRowFor(MacTask* owner) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::int32_t row;
  if (free_head_ != 0) {
    row = free_head_;
    free_head_ = rows_[static_cast<std::size_t>(row)].next_free;
  } else {
    // The mark stays at 599 on failure, so that no check ever admits row 600.
    if (high_water_ + 1 >= kRows) ThrowMacError(kTextOutOfResources, kErrOutOfResources);
    // Reserved whole at once, so a row's place never moves; row 0 is never handed out.
    if (rows_.empty()) {
      rows_.reserve(kRows);
      rows_.emplace_back();
    }
    rows_.emplace_back();
    row = ++high_water_;
  }
  Row& r = rows_[static_cast<std::size_t>(row)];
  r.next_free = 0;
  r.owner = owner;
  return row;
}

std::int32_t HandleTable::AllocHandleOf(void* object, std::int32_t kind) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::int32_t row = AllocHandle();
  Row& r = rows_[static_cast<std::size_t>(row)];
  r.object = object;
  r.kind = kind;
  return row;
}

std::int32_t HandleTable::AllocHandleFor(void* object, std::int32_t kind, MacTask* owner) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::int32_t row = AllocRowFor(owner);
  Row& r = rows_[static_cast<std::size_t>(row)];
  r.object = object;
  r.kind = kind;
  return row;
}

HandleTable::Row& HandleTable::CheckedRow(std::int32_t row, std::int32_t kind) {
  if (row < 1 || row > high_water_) ThrowMacError(kTextResourceRange, kErrResourceRange);
  Row& r = rows_[static_cast<std::size_t>(row)];
  if (r.kind != kind) {
    std::string text(kTextResourceBadType);
    text.append(HandleKindName(kind)).append("/").append(HandleKindName(r.kind));
    throw QVTMacError(text.c_str(), 0);
  }
  return r;
}

void HandleTable::CheckHandle(std::int32_t row, std::int32_t kind) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CheckedRow(row, kind);
}

void* HandleTable::GetHandle(std::int32_t row, std::int32_t kind) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return CheckedRow(row, kind).object;
}

MacTask* HandleTable::Owner(std::int32_t row, std::int32_t kind) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return CheckedRow(row, kind).owner;
}

void HandleTable::FreeRow(std::int32_t row) {
  Row& r = rows_[static_cast<std::size_t>(row)];
  r = Row{};
  r.next_free = free_head_;
  free_head_ = row;
}

void HandleTable::FreeHandle(std::int32_t row, std::int32_t kind) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CheckedRow(row, kind);
  FreeRow(row);
}

std::int32_t HandleTable::DbStatus(std::int32_t row) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return CheckedRow(row, kHandleDb).status;
}

void HandleTable::SetDbStatus(std::int32_t row, std::int32_t status) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CheckedRow(row, kHandleDb).status = status;
}

std::int32_t HandleTable::DbAttached(std::int32_t row) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return CheckedRow(row, kHandleDb).attached;
}

void HandleTable::SetDbAttached(std::int32_t row, std::int32_t attached) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CheckedRow(row, kHandleDb).attached = attached;
}

void HandleTable::SetReleaser(std::int32_t kind, Releaser releaser) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (kind > kHandleFree && kind < kHandleKindCount) releasers_[static_cast<std::size_t>(kind)] = releaser;
}

std::int32_t HandleTable::HighWaterMark() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return high_water_;
}

void HandleTable::ReleaseTaskHandles(MacTask* task) {
  struct Pending {
    std::int32_t row;
    std::int32_t kind;
    void* object;
    Releaser releaser;
  };
  std::vector<Pending> pending;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (std::int32_t row = 1; row <= high_water_; ++row) {
      Row& r = rows_[static_cast<std::size_t>(row)];
      if (r.owner != task || r.kind == kHandleFree || r.kind == kHandleTask) continue;
      if (r.kind == kHandleDb && r.attached != 0) {
        // A lent table stays open for its host.
        r.attached = 0;
        FreeRow(row);
        continue;
      }
      pending.push_back({row, r.kind, r.object, releasers_[static_cast<std::size_t>(r.kind)]});
    }
  }
  // Releasers run without the lock: closing a file or table may take other locks. A
  // failure must not keep the other rows open, so the first one is kept for the end.
  std::exception_ptr first_failure;
  for (const Pending& p : pending) {
    try {
      if (p.releaser != nullptr) p.releaser(p.object);
    } catch (...) {
      if (!first_failure) first_failure = std::current_exception();
    }
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Row& r = rows_[static_cast<std::size_t>(p.row)];
    if (r.owner == task && r.kind == p.kind) FreeRow(p.row);
  }
  if (first_failure) std::rethrow_exception(first_failure);
}

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

}  // namespace dvrun
