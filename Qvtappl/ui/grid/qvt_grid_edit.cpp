// QVTGrid: the current cell, the in-place editor and the selection. A move of the current
// cell ends the edit with a selection update and starts it again with one, so in the
// selection modes the selection follows the cell (mode 3 keeps it while Shift or Ctrl is
// held).
#include <algorithm>

#include "Qvtappl/ui/grid/grid_edit.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "platform/window/text.h"

namespace {

// Keeps one current cell, edit_column_ and edit_row_, and moves a shared line editor and a set of
// selected (row, column) pairs along with it. The line, field and page moves go through
// MoveCurrentCell: EndEdit works on the old cell, the coordinates change, then StartEdit scrolls
// to the new cell and works on that. Typed text reaches the source only in EndEdit, so code that
// changes the coordinates during an edit must call it first. In the selection, column -1 stands
// for the whole row.
bool IsRowMode(int mode) { return mode == kGridSelectRow || mode == kGridSelectRows; }
bool IsCellMode(int mode) { return mode == kGridSelectCell || mode == kGridSelectCells; }

}  // namespace

void QVTGrid::SetMode(int mode) {
  // The edit ends while mode_ still says kGridEdit, because EndEdit hides the editor and stores
  // the text only in that mode; with mode_ changed first, the editor would stay on show and the
  // typed text would be lost.
  if (mode_ == kGridEdit && editing_) EndEdit(false);
  mode_ = mode;
  if (mode_ == kGridEdit) StartEdit(false);
}

void QVTGrid::Activate() {
  if (mode_ == kGridEdit && editing_) {
    edit_->setFocus();
  } else {
    setFocus();
  }
}

void QVTGrid::SetEdit(int column, int row) {
  edit_column_ = column;
  edit_row_ = row;
}

void QVTGrid::PlaceEditor() { edit_->setGeometry(CellRect(edit_column_, edit_row_).translated(2, 2)); }

void QVTGrid::StartEdit(bool update_selection) {
  EnsureVisible();
  GridData& source = Source();
  const bool on_cell = edit_column_ >= 0 && edit_column_ < GetColumnCount() && edit_row_ >= 0 &&
                       edit_row_ < source.GetGridRowCount();
  if (mode_ == kGridEdit && on_cell) {
    const int flags = GetColumnFlags(edit_column_);
    const int id = GetColumnID(edit_column_);
    QString text = qvtwin::ToQString(source.GetGridData(id, edit_row_));
    const bool right = (flags & kGridColumnRight) != 0;
    if (right) {
      // Leading blanks of a right-aligned value are cut, so "   42" is edited as "42". The
      // modified flag is cleared below, so this cut alone is not written back.
      qsizetype blanks = 0;
      while (blanks < text.size() && text[blanks] == QLatin1Char(' ')) ++blanks;
      text.remove(0, blanks);
    }
    const int limit = source.GetGridTextLimit(id, edit_row_);
    const bool read_only =
        (flags & kGridColumnReadOnly) != 0 || source.GetGridReadOnly(id, edit_row_);
    // The limit is set before the text because one widget serves all cells: a shorter limit left
    // over from the last cell would cut the new text.
    edit_->setMaxLength(limit > 0 ? limit : 32767);
    edit_->setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
    edit_->setText(text);
    edit_->setReadOnly(read_only);
    edit_->setModified(false);
    PlaceEditor();
    if (!read_only && pre_select_) edit_->selectAll();
    edit_->show();
    edit_->setFocus();
    editing_ = true;
  }
  if (update_selection && on_cell) {
    if (IsRowMode(mode_)) AddSel(edit_row_, -1);
    if (IsCellMode(mode_)) AddSel(edit_row_, edit_column_);
  }
  RedrawRow(edit_row_);
}

int QVTGrid::EndEdit(bool update_selection) {
  if (mode_ == kGridEdit && editing_) {
    // Focus goes to the grid before the editor is hidden, since Qt hands the focus of a hidden
    // widget on to another one.
    if (edit_->hasFocus()) setFocus();
    edit_->hide();
    if (edit_->isModified())
      Source().SetGridData(GetColumnID(edit_column_), edit_row_, qvtwin::FromQString(edit_->text()));
  }
  if (update_selection) {
    if (mode_ == kGridSelectRow) DelSel(edit_row_, -1);
    if (mode_ == kGridSelectRows && !ShiftHeld() && !CtrlHeld()) UnSelectAll();
    if (IsCellMode(mode_)) DelSel(edit_row_, edit_column_);
  }
  RedrawRow(edit_row_);
  editing_ = false;
  return 0;
}

void QVTGrid::EnsureVisible() {
  if (edit_row_ < first_row_) {
    ScrollRowsTo(edit_row_);
  } else if (edit_row_ >= first_row_ + rows_per_page_) {
    // With 10 rows per page and current row 12, the first row becomes 3, so rows 3 to 12 are
    // shown.
    ScrollRowsTo(edit_row_ - rows_per_page_ + 1);
  }
  if (edit_column_ < 0 || edit_column_ >= GetColumnCount()) return;
  const int left = header_->ColumnLeft(edit_column_);
  const int right = left + GetColumnWidth(edit_column_);
  if (left < offset_) {
    ScrollPixelsTo(left);
  } else if (right > offset_ + data_area_.width()) {
    ScrollPixelsTo(right - data_area_.width());
  }
}

void QVTGrid::RefreshEdit(bool forced) {
  const int count = GetItemCount();
  const int columns = GetColumnCount();
  int row = edit_row_;
  int column = edit_column_;
  if (count > 0 && columns > 0) {
    // The outer max keeps the range valid for std::clamp when first_row_ lies at or past the
    // count. With first_row_ 10, 5 rows per page and 12 rows, last_visible is min(12, 15) - 1 =
    // 11.
    const int last_visible = std::max(first_row_, std::min(count, first_row_ + rows_per_page_) - 1);
    row = std::clamp(row, first_row_, last_visible);
    column = std::clamp(column, 0, columns - 1);
    const int view_right = offset_ + data_area_.width();
    if (header_->ColumnLeft(column) < offset_) {
      // The first column at least partly in view.
      column = 0;
      while (column + 1 < columns && header_->ColumnLeft(column + 1) <= offset_) ++column;
    } else if (header_->ColumnLeft(column + 1) > view_right) {
      // The rightmost column wholly in view (the leftmost in view when none is whole).
      while (column > 0 && header_->ColumnLeft(column + 1) > view_right &&
             header_->ColumnLeft(column) > offset_)
        --column;
    }
  }
  if (row != edit_row_ || column != edit_column_ || forced) {
    // The old cell is stored before the coordinates change. With forced set and the same cell, the
    // edit restarts and reads the value from the source again.
    if (editing_) EndEdit(false);
    edit_row_ = row;
    edit_column_ = column;
    if (mode_ == kGridEdit) StartEdit(false);
  } else if (editing_) {
    PlaceEditor();
  }
}

namespace {

// How a move of the current cell runs: end, move, start.
template <typename Move>
void MoveCurrentCell(QVTGrid& grid, Move move) {
  grid.EndEdit(true);
  move();
  grid.StartEdit(true);
}

}  // namespace

void QVTGrid::EditLineUp() {
  // The check comes before MoveCurrentCell, so at the first row an open edit goes on untouched.
  if (edit_row_ <= 0) return;
  MoveCurrentCell(*this, [this] { --edit_row_; });
}

void QVTGrid::EditLineDown() {
  if (edit_row_ >= GetItemCount() - 1) return;
  MoveCurrentCell(*this, [this] { ++edit_row_; });
}

void QVTGrid::EditNextField() {
  if (edit_column_ + 1 < GetColumnCount()) {
    MoveCurrentCell(*this, [this] { ++edit_column_; });
  } else if (edit_row_ + 1 < GetItemCount()) {
    MoveCurrentCell(*this, [this] {
      edit_column_ = 0;
      ++edit_row_;
    });
  }
}

void QVTGrid::EditPreviousField() {
  if (edit_column_ > 0) {
    MoveCurrentCell(*this, [this] { --edit_column_; });
  } else if (edit_row_ > 0) {
    MoveCurrentCell(*this, [this] {
      edit_column_ = std::max(0, GetColumnCount() - 1);
      --edit_row_;
    });
  }
}

void QVTGrid::EditPageUp() {
  if (GetItemCount() == 0) return;
  MoveCurrentCell(*this, [this] {
    if (edit_row_ < rows_per_page_) {
      edit_row_ = 0;
    } else {
      ScrollRowsTo(first_row_ - rows_per_page_);
      edit_row_ -= rows_per_page_;
    }
  });
}

void QVTGrid::EditPageDown() {
  const int count = GetItemCount();
  if (count == 0) return;
  MoveCurrentCell(*this, [this, count] {
    // With 100 rows and 20 per page, row 78 scrolls a page and becomes 98, while row 79 goes to
    // the last row, 99, which StartEdit then scrolls into view.
    if (edit_row_ < count - rows_per_page_ - 1) {
      ScrollRowsTo(first_row_ + rows_per_page_);
      edit_row_ += rows_per_page_;
    } else {
      edit_row_ = count - 1;
    }
  });
}

bool QVTGrid::MouseToXY(const QPoint& point, int* column, int* row) const {
  // On false, column and row are left as they were. On true the row can still lie past the last
  // one, so callers check it against the count. With first_row_ 10, row_height_ 20 and a point 45
  // below the top, the row is 10 + 45 / 20 = 12.
  if (!data_area_.contains(point) || row_height_ == 0) return false;
  *column = header_->TestColumnHit(point.x() - data_area_.left());
  *row = first_row_ + (point.y() - data_area_.top()) / row_height_;
  return true;
}

// Selection.

void QVTGrid::SelectRow(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  if (mode_ == kGridSelectRow || (!ShiftHeld() && !CtrlHeld())) UnSelectAll();
  // The anchor is the lowest selected row left after any clearing, not the row clicked last. In
  // kGridSelectRows with rows 3 and 8 selected, Shift on row 6 adds 6 and then 3 to 5.
  const int anchor = selection_.empty() ? -1 : selection_.begin()->first;
  if (CtrlHeld() && IsSelected(row, -1)) {
    DelSel(row, -1);
  } else {
    AddSel(row, -1);
  }
  if (ShiftHeld() && anchor != -1 && anchor != row) {
    const int step = anchor < row ? 1 : -1;
    for (int r = anchor; r != row; r += step) AddSel(r, -1);
  }
}

void QVTGrid::AddSel(int row, int column) {
  if (row < 0 || row >= GetItemCount() || column < -1 || column >= GetColumnCount()) return;
  if (selection_.emplace(row, column).second) RedrawRow(row);
}

void QVTGrid::DelSel(int row, int column) {
  if (row < 0 || row >= GetItemCount() || column < -1 || column >= GetColumnCount()) return;
  if (selection_.erase({row, column}) > 0) RedrawRow(row);
}

bool QVTGrid::IsSelected(int row, int column) const { return selection_.count({row, column}) > 0; }

void QVTGrid::UnSelectAll() {
  for (const auto& [row, column] : selection_) RedrawRow(row);
  selection_.clear();
}

void QVTGrid::DeleteRowSelection() {
  // Each row once, even when several of its cells are selected, from the last row up, so
  // deleting one row does not move the rows still to be deleted.
  std::set<int> rows;
  for (const auto& entry : selection_) rows.insert(entry.first);
  GridData& source = Source();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) source.DeleteGridRow(*it);
  // The stored row numbers no longer match the rows once some are deleted.
  selection_.clear();
  const int count = GetItemCount();
  if (edit_row_ >= count) edit_row_ = std::max(0, count - 1);
  SetVScrollInfo();
  viewport()->update();
  Notify(kGridNotifyRowsDeleted);
}

int QVTGrid::FindFirstSelRow() {
  if (selection_.empty()) return -1;
  walk_ = *selection_.begin();
  return walk_.first;
}

int QVTGrid::FindNextSelRow() {
  // The search goes by the value in walk_, which FindFirstSelRow must have set, so it carries on
  // even if that entry has been removed since. A row comes back once for each of its selected
  // cells: (2,0), (2,3), (5,1) give 2, 2, 5 and then -1.
  auto next = selection_.upper_bound(walk_);
  if (next == selection_.end()) return -1;
  walk_ = *next;
  return walk_.first;
}
