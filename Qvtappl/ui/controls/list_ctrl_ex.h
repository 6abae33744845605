// CListCtrlEx: a report list (columns of texts, one line per item) in two ways of working:
// - full-row (the default): the control draws each line itself, selected lines across
//   the whole width, texts that do not fit cut and ended with "...";
// - cell cursor (SetFullRowSel(false)): a click or the editor's keys move a current cell,
//   and the parent opens the in-place editor (CListEdit) there with StartEdit.
// The list tells a parent window that implements ListCtrlExParent what happened; a
// finished vertical scroll goes to the scroll hook when one is set. Qt header; GUI
// thread only; texts are 1252 bytes.
#pragma once

#include <QLineEdit>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "Qvtappl/ui/export.h"

class CListCtrlEx;

// What the list tells its parent window when the parent implements this; each function
// left alone ignores its event. The list looks the parent up at each event, so a parent
// may be set or changed at any time.
class QVTAPPL_UI_API ListCtrlExParent {
 public:
  virtual ~ListCtrlExParent() = default;
  // Moving the cell tells the cell left before the cell entered, so a parent can store
  // the edited text of the old cell and open the new one.
  virtual void CellLeft(int /*column*/, int /*row*/) {}
  virtual void CellEntered(int /*column*/, int /*row*/) {}
  virtual void EditEscape() {}     // Escape in the editor
  virtual void EditFocusLost() {}  // the editor lost the focus to the list
  virtual void RightButton() {}
  virtual void InsertKey() {}
  virtual void DeleteKey() {}
};

class QVTAPPL_UI_API CListEdit : public QLineEdit {
 public:
  explicit CListEdit(CListCtrlEx* list);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  CListCtrlEx* list_;
};

class QVTAPPL_UI_API CListCtrlEx : public QTreeWidget {
 public:
  explicit CListCtrlEx(QWidget* parent = nullptr);

  // Switches between full-row drawing and the cell cursor; true when the way changed.
  bool SetFullRowSel(bool full_row);
  bool GetFullRowSel() const { return full_row_; }
  void SetColCount(int count) { col_count_ = count; }
  // A finished vertical scroll calls hook with the lines moved (negative: up) instead of
  // moving the cell cursor; null restores the cursor's move.
  void SetVScrollHook(std::function<void(int moved)> hook) { vscroll_hook_ = std::move(hook); }
  // Opens the editor over the cell with the text.
  void StartEdit(int row, int column, const std::string& text, bool read_only);
  // Closes the editor; out gets its text.
  void EndEdit(std::string& out);
  void RefreshEdit();
  void InitEdit();
  static void TrimHeader(std::string& text);
  // The list's colours (at the start the palette's window text, window and window
  // colours): texts, the background of unselected lines, the list's background.
  void SetTextColor(const QColor& color);
  void SetTextBkColor(const QColor& color);
  void SetBkColor(const QColor& color);
  CListEdit* Editor() const { return edit_; }
  int CurrentRow() const { return row_; }
  int CurrentColumn() const { return column_; }
  int TopLine() const;

  // The cell cursor's moves, from the editor's keys or the caller; a move past the list's
  // edges does nothing.
  void GoToCell(int column, int row);
  void RowUp();
  void RowDown();
  void NextCell();      // Tab: the next column, after the last the first of the next row
  void PreviousCell();  // Shift+Tab
  // A scroll has ended: the hook gets the lines moved, else the cursor moves with them.
  void ScrollEnded();
  // The parent window when it takes the list's events, else null.
  ListCtrlExParent* Parent() const;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void MoveToCell(int column, int row);
  QRect CellRect(int row, int column) const;

  bool full_row_ = true;
  int row_ = 0;
  int column_ = 0;
  int col_count_ = 0;
  std::function<void(int moved)> vscroll_hook_;
  int top_line_ = 0;
  CListEdit* edit_ = nullptr;
  QColor text_color_;
  QColor text_bk_color_;
};
