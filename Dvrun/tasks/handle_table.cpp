// The handle table: a high-water mark for rows never used, a free list for returned ones.
#include "Dvrun/tasks/handle_table.h"

#include <exception>
#include <new>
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

void HandleTable::RowStorageFree::operator()(Row* rows) const {
  // Rows hold only atomics and integers: nothing to destroy one by one.
  ::operator delete(static_cast<void*>(rows), std::align_val_t{alignof(Row)});
}

void HandleTable::BeginChange(Row& r) {
  r.version.store(r.version.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
}

void HandleTable::EndChange(Row& r) {
  r.version.store(r.version.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void HandleTable::Fill(Row& r, MacTask* owner, void* object, std::int32_t kind) {
  BeginChange(r);
  r.owner.store(owner, std::memory_order_relaxed);
  r.object.store(object, std::memory_order_relaxed);
  r.kind.store(kind, std::memory_order_relaxed);
  r.status.store(1, std::memory_order_relaxed);
  r.attached.store(0, std::memory_order_relaxed);
  EndChange(r);
}

std::int32_t HandleTable::AllocHandle() { return AllocRowFor(Machine().task, nullptr, kHandleFree); }

std::int32_t HandleTable::AllocRowFor(MacTask* owner, void* object, std::int32_t kind) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::int32_t row;
  if (free_head_ != 0) {
    row = free_head_;
    free_head_ = RowAt(row).next_free;
  } else {
    const std::int32_t high = high_water_.load(std::memory_order_relaxed);
    // The mark stays at 599 on failure, so that no check ever admits row 600.
    if (high + 1 >= kRows) ThrowMacError(kTextOutOfResources, kErrOutOfResources);
    // Taken whole at once and left untouched until used; row 0 is never handed out.
    if (!rows_) {
      rows_.reset(static_cast<Row*>(::operator new(sizeof(Row) * kRows, std::align_val_t{alignof(Row)})));
      new (&rows_[0]) Row;
    }
    row = high + 1;
    new (&RowAt(row)) Row;
    // Readers admit the row only once it is made.
    high_water_.store(row, std::memory_order_release);
  }
  Row& r = RowAt(row);
  r.next_free = 0;
  Fill(r, owner, object, kind);
  return row;
}

std::int32_t HandleTable::AllocHandleOf(void* object, std::int32_t kind) {
  return AllocRowFor(Machine().task, object, kind);
}

std::int32_t HandleTable::AllocHandleFor(void* object, std::int32_t kind, MacTask* owner) {
  return AllocRowFor(owner, object, kind);
}

namespace {

[[noreturn]] void ThrowBadKind(std::int32_t wanted, std::int32_t actual) {
  std::string text(kTextResourceBadType);
  text.append(HandleKindName(wanted)).append("/").append(HandleKindName(actual));
  throw QVTMacError(text.c_str(), 0);
}

}  // namespace

HandleTable::Row& HandleTable::CheckedRow(std::int32_t row, std::int32_t kind) {
  if (row < 1 || row > high_water_.load(std::memory_order_relaxed)) ThrowMacError(kTextResourceRange, kErrResourceRange);
  Row& r = RowAt(row);
  const std::int32_t actual = r.kind.load(std::memory_order_relaxed);
  if (actual != kind) ThrowBadKind(kind, actual);
  return r;
}

HandleTable::RowView HandleTable::CheckedView(std::int32_t row, std::int32_t kind) {
  if (row < 1 || row > high_water_.load(std::memory_order_acquire)) ThrowMacError(kTextResourceRange, kErrResourceRange);
  Row& r = RowAt(row);
  RowView view{};
  for (;;) {
    const std::uint32_t before = r.version.load(std::memory_order_acquire);
    view.object = r.object.load(std::memory_order_relaxed);
    view.owner = r.owner.load(std::memory_order_relaxed);
    view.kind = r.kind.load(std::memory_order_relaxed);
    view.status = r.status.load(std::memory_order_relaxed);
    view.attached = r.attached.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((before & 1U) == 0 && r.version.load(std::memory_order_relaxed) == before) break;
  }
  if (view.kind != kind) ThrowBadKind(kind, view.kind);
  return view;
}

void HandleTable::CheckHandle(std::int32_t row, std::int32_t kind) { CheckedView(row, kind); }

void* HandleTable::GetHandle(std::int32_t row, std::int32_t kind) { return CheckedView(row, kind).object; }

MacTask* HandleTable::Owner(std::int32_t row, std::int32_t kind) { return CheckedView(row, kind).owner; }

void HandleTable::FreeRow(std::int32_t row) {
  Row& r = RowAt(row);
  Fill(r, nullptr, nullptr, kHandleFree);
  r.next_free = free_head_;
  free_head_ = row;
}

void HandleTable::FreeHandle(std::int32_t row, std::int32_t kind) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  CheckedRow(row, kind);
  FreeRow(row);
}

std::int32_t HandleTable::DbStatus(std::int32_t row) { return CheckedView(row, kHandleDb).status; }

void HandleTable::SetDbStatus(std::int32_t row, std::int32_t status) {
  // Only the statements of the task holding the row set its status; a row freed and
  // handed out again meanwhile starts with a status of its own (AllocRowFor).
  CheckedView(row, kHandleDb);
  RowAt(row).status.store(status, std::memory_order_relaxed);
}

std::int32_t HandleTable::DbAttached(std::int32_t row) { return CheckedView(row, kHandleDb).attached; }

void HandleTable::SetDbAttached(std::int32_t row, std::int32_t attached) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Row& r = CheckedRow(row, kHandleDb);
  BeginChange(r);
  r.attached.store(attached, std::memory_order_relaxed);
  EndChange(r);
}

void HandleTable::SetReleaser(std::int32_t kind, Releaser releaser) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (kind > kHandleFree && kind < kHandleKindCount) releasers_[static_cast<std::size_t>(kind)] = releaser;
}

std::int32_t HandleTable::HighWaterMark() { return high_water_.load(std::memory_order_acquire); }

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
    const std::int32_t high = high_water_.load(std::memory_order_relaxed);
    for (std::int32_t row = 1; row <= high; ++row) {
      Row& r = RowAt(row);
      const std::int32_t kind = r.kind.load(std::memory_order_relaxed);
      if (r.owner.load(std::memory_order_relaxed) != task || kind == kHandleFree || kind == kHandleTask) continue;
      if (kind == kHandleDb && r.attached.load(std::memory_order_relaxed) != 0) {
        // A lent table stays open for its host (FreeRow clears the attached flag).
        FreeRow(row);
        continue;
      }
      pending.push_back({row, kind, r.object.load(std::memory_order_relaxed), releasers_[static_cast<std::size_t>(kind)]});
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
    Row& r = RowAt(p.row);
    if (r.owner.load(std::memory_order_relaxed) == task && r.kind.load(std::memory_order_relaxed) == p.kind) FreeRow(p.row);
  }
  if (first_failure) std::rethrow_exception(first_failure);
}

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

}  // namespace dvrun
