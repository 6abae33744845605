// GridSearchMarks: collecting and removing row hits.
#include "Morv/core/appdoc/grid_search_marks.h"

int GridSearchMarks::CollectRowHits(int rowCount, const std::function<bool(int row)>& found) {
  hits_.clear();
  for (int row = 0; row < rowCount; ++row) {
    if (found(row)) hits_.push_back(row);
  }
  rowHitCount_ = static_cast<int>(hits_.size());
  return rowHitCount_;
}

void GridSearchMarks::RemoveSearchHit(int row) {
  for (auto it = hits_.begin(); it != hits_.end(); ++it) {
    if (*it != row) continue;
    hits_.erase(it);
    --rowHitCount_;
    // Stops at 0: when the first hit was current, index 0 now names the hit that followed it.
    if (currentHit_ > 0) --currentHit_;
    // Leaves at once, since the erase has invalidated it.
    return;
  }
}
