// The lock through which DVXDB servers of any process take turns on one table: one byte
// of the ".DBF" file far beyond its data (kTableLockOffset), taken exclusively around
// every write and shared around every read, on a file opened apart from the xbase
// library's own, so the lock belongs to this server alone. Other programs that do not
// take the byte are not held back; the README names it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/file.h"

namespace dvxdb {

inline constexpr std::int64_t kTableLockOffset = std::int64_t{1} << 40;

class TableLock {
 public:
  // Opens the table file at `native` for its lock; false when it cannot be opened.
  bool Open(const std::string& native);
  void Close();
  // Takes the lock, waiting up to `timeout_ms` for other holders; false when they kept it.
  [[nodiscard]] bool Acquire(platform::LockKind kind, std::uint32_t timeout_ms);
  void Release();

 private:
  platform::File file_;
  bool held_ = false;
};

// Holds a TableLock for a scope.
class TableLockHold {
 public:
  explicit TableLockHold(TableLock& lock) : lock_(lock) {}
  ~TableLockHold() { lock_.Release(); }
  TableLockHold(const TableLockHold&) = delete;
  TableLockHold& operator=(const TableLockHold&) = delete;

 private:
  TableLock& lock_;
};

}  // namespace dvxdb
