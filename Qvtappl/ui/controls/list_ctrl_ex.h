// CListCtrlEx: a report list (columns of texts, one line per item) in two ways of working:
// - full-row (the default): the control draws each line itself, selected lines across
//   the whole width, texts that do not fit cut and ended with "...";
// - cell cursor (SetFullRowSel(false)): a click or the editor's keys move a current cell,
//   and the parent opens the in-place editor (CListEdit) there with StartEdit.
// The list talks to its parent through the parent's CallMeBack: 2009 a cell was entered,
// 2010 left (argument: int[2] column, row), 2011 Escape in the editor, 2012 right button,
// 2013 Insert, 2014 Delete, 2001 the editor lost the focus to the list; the vertical
// scroll hook code with the lines moved. Qt header; GUI thread only; texts are 1252 bytes.
#pragma once

#include <QLineEdit>
#include <QTreeWidget>
#include <string>

#include "Qvtappl/ui/export.h"
#include "Qvtcom/base/callmeback.h"

class CListCtrlEx;

// Codes of the list and its editor.
inline constexpr int kListEditFocusLost = 2001;
inline constexpr int kListGoToCell = 2002;   // argument int[2]: column, row
inline constexpr int kListRowUp = 2003;
inline constexpr int kListRowDown = 2004;
inline constexpr int kListNextCell = 2005;
inline constexpr int kListPreviousCell = 2006;
inline constexpr int kListCellEntered = 2009;
inline constexpr int kListCellLeft = 2010;
inline constexpr int kListEditEscape = 2011;
inline constexpr int kListRightButton = 2012;
inline constexpr int kListInsertKey = 2013;
inline constexpr int kListDeleteKey = 2014;
inline constexpr int kListScrolled = 2015;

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

class QVTAPPL_UI_API CListCtrlEx : public QTreeWidget, public CallMeBack {
 public:
  explicit CListCtrlEx(QWidget* parent = nullptr);

  // Switches between full-row drawing and the cell cursor; true when the way changed.
  bool SetFullRowSel(bool full_row);
  bool GetFullRowSel() const { return full_row_; }
  void SetColCount(int count) { col_count_ = count; }
  void SetVScrollHook(int code) { vscroll_hook_ = code; }
  void SetHScrollHook(int code) { hscroll_hook_ = code; }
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

  // The list's codes (above); any other goes to the parent. Answers 0.
  std::intptr_t Call(int code, void* first, void* second) override;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void CallParent(int code, void* argument);
  void MoveToCell(int column, int row);
  QRect CellRect(int row, int column) const;
  void OnVerticalScrollEnd();

  bool full_row_ = true;
  int row_ = 0;
  int column_ = 0;
  int col_count_ = 0;
  int vscroll_hook_ = 0;
  int hscroll_hook_ = 0;
  int top_line_ = 0;
  CListEdit* edit_ = nullptr;
  QColor text_color_;
  QColor text_bk_color_;
};
