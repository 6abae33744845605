// The default group tables of form documents: for each document kind the group kinds the
// designer offers for a new group, each with its order and default group flags. A table
// ends with a row of kind kGroupTableEnd. The rows are constant and shared.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"

// One row: a group kind (PrintGroupID), its order and its default group flags.
struct PrintGroupTable {
  std::int32_t kind;
  std::int32_t order;
  std::uint32_t flags;
};

// Document kinds with a group table (GroupTable).
inline constexpr int kGroupTableForm = 0;        // forms and info lists
inline constexpr int kGroupTableScreenMask = 2;  // screen masks
// The kind of the row that ends a table.
inline constexpr std::int32_t kGroupTableEnd = 22;

// The table of the document kind; null for a kind without one.
QVTAPPL_API const PrintGroupTable* GetPrintGroupTable(int table);
