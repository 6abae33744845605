/*
 * Moves grid rows to and from a store through callbacks, so it knows nothing of what a row holds.
 * Reading inserts as it goes and undoes its own insertions on any failure.
 */
#include "Morv/ui/grid/row_transfer.h"

#include <cstdint>

#include "Qvtcom/store/persistent_store.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace morvui {

void WriteRowTransfer(persistent_store& store, const std::vector<int>& rows,
                      const std::function<void(int row, persistent_store&)>& writeRow) {
  store << static_cast<std::int32_t>(rows.size());
  for (int row : rows) writeRow(row, store);
}

TransferResult ReadRowTransfer(persistent_store& store, int position,
                               const std::function<bool(int row, persistent_store&)>& readRow,
                               const std::function<void(int row)>& removeRow, int& count) {
  count = 0;
  int inserted = 0;
  TransferResult result = TransferResult::kDamaged;
  try {
    std::int32_t stored = 0;
    store >> stored;
    // Every stored object takes more than one byte, so a count beyond the bytes left is
    // damage, not a transfer.
    const std::int64_t left = store.BytesLeft();
    // With 10 bytes left, a count of 11 is refused before any row is read; a negative BytesLeft
    // skips this upper bound.
    if (stored < 0 || (left >= 0 && stored > left)) return TransferResult::kDamaged;
    for (; inserted < stored; ++inserted) {
      // If the third row at position 4 is refused, inserted is 2, so rows 5 and 4 are removed in
      // that order. A row whose reader throws is not counted, so the reader must not leave it
      // behind.
      if (!readRow(position + inserted, store)) {
        result = TransferResult::kRowRefused;
        break;
      }
    }
    // A stored count of 0 also ends here, as a successful read of no rows.
    if (inserted == stored) {
      count = stored;
      return TransferResult::kRead;
    }
  } catch (const QVTError&) {
  }
  while (inserted > 0) removeRow(position + --inserted);
  return result;
}

}  // namespace morvui
