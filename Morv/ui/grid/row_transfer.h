// The row transfer of the grid editors (clipboard and row files): the row count as a
// 32-bit integer, then that many stored objects. Reading is all or nothing: rows read
// before a damaged one are removed again. Qt-free, so the reader can be fuzzed alone.
#pragma once

#include <functional>
#include <vector>

class persistent_store;

namespace morvui {

enum class TransferResult {
  kRead,           // every row inserted
  kDamaged,        // the count or the store is damaged; nothing inserted
  kRowRefused,     // the row reader refused a row (and reported it); nothing inserted
};

// Writes the count and each row through writeRow.
void WriteRowTransfer(persistent_store& store, const std::vector<int>& rows,
                      const std::function<void(int row, persistent_store&)>& writeRow);

// Reads the count, then one row per readRow (which inserts it before its row and answers
// false when it refuses the object) at position, position + 1, ...; on failure removeRow
// takes the inserted rows out again, last first. count receives the rows inserted.
TransferResult ReadRowTransfer(persistent_store& store, int position,
                               const std::function<bool(int row, persistent_store&)>& readRow,
                               const std::function<void(int row)>& removeRow, int& count);

}  // namespace morvui
