// The type list of a task: for each argument that PUSHTYPE pushed for an external call
// not made yet, its type code and the cell it describes, the newest last. CCALL and
// SCCALL take their entries from the end, so calls nested in arguments nest in the list.
// The list is bounded; a push past its end is refused.
//
// Keeping the cell with the code lets a call check that its entries describe exactly the
// cells below SP, and lets a push drop entries at or above its own cell: those belong to
// argument lists that an error abandoned (SP has come back below them since).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Qvtcom/base/script_arena.h"

namespace dvrun {

class ExternalTypeList {
 public:
  static constexpr std::size_t kCapacity = 30;

  struct Entry {
    std::int32_t type = 0;
    SAddr cell = 0;
  };

  void Clear() { count_ = 0; }

  // Appends the entry for the cell at `cell`, after dropping the entries at or above it.
  // False when the list is full.
  [[nodiscard]] bool Push(std::int32_t type, SAddr cell) {
    while (count_ > 0 && entries_[count_ - 1].cell >= cell) --count_;
    if (count_ == kCapacity) return false;
    entries_[count_++] = Entry{type, cell};
    return true;
  }

  std::size_t size() const { return count_; }
  // The i-th entry from the end (0: the newest).
  // REQUIRES: i < size().
  const Entry& FromEnd(std::size_t i) const { return entries_[count_ - 1 - i]; }
  // Removes the n newest entries.
  // REQUIRES: n <= size().
  void Drop(std::size_t n) { count_ -= n; }

 private:
  std::array<Entry, kCapacity> entries_{};
  std::size_t count_ = 0;
};

}  // namespace dvrun
