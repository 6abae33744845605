// GridSearchMarks: what a grid document (morv_tbl_doc.h) keeps of its last search and its
// last comparison: the rows found, the current hit, the hit total, and one mark word per
// row (bit 1 << column id marks a cell, kRowMarkWholeRow the whole row). Part of the
// document, on the designer's GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class GridSearchMarks {
 public:
  const std::vector<int>& SearchHits() const { return hits_; }
  int CurrentHit() const { return currentHit_; }
  void SetCurrentHit(int index) { currentHit_ = index; }
  int RowHitCount() const { return rowHitCount_; }
  // The last search's hits: the rows found plus one for each of the document's texts
  // that matched.
  int SearchHitTotal() const { return hitTotal_; }
  void SetSearchHitTotal(int total) { hitTotal_ = total; }
  // Takes the rows 0..rowCount-1 for which found holds as the row hits, in place of the
  // previous ones; answers their count.
  int CollectRowHits(int rowCount, const std::function<bool(int row)>& found);
  // Removes the first hit on row, as a deleted row must; steps the current hit back.
  void RemoveSearchHit(int row);

  // The marks of the last comparison; empty before one.
  const std::vector<std::int32_t>& RowMarks() const { return rowMarks_; }
  // Takes rowCount zeroed mark words in place of the previous marks.
  std::vector<std::int32_t>& NewRowMarks(std::size_t rowCount) {
    rowMarks_.assign(rowCount, 0);
    return rowMarks_;
  }

 private:
  std::vector<int> hits_;
  int currentHit_ = 0;
  int rowHitCount_ = 0;
  int hitTotal_ = 0;
  std::vector<std::int32_t> rowMarks_;
};
