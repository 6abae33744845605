// QVTGrid: the system's table control. Columns with a header the user can resize and
// swap (GridHeader), rows from a GridData source asked one cell at a time, a selection of
// rows or cells, and one cell edited in place (GridEdit). The owner (the parent widget,
// when it is a qvtwin::MessageTarget) gets kWmNotify with the grid's control id and one
// of the codes below, and the keys the grid does not use as kWmKeyDown/kWmSysKeyDown
// with their virtual-key codes. Qt header; GUI thread only. The source is not owned.
#pragma once

#include <QAbstractScrollArea>
#include <set>
#include <string>
#include <utility>

#include "Qvtappl/docs/grid_data.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/ui/export.h"
#include "Qvtappl/ui/grid/grid_header.h"
#include "platform/window/message_target.h"

class GridEdit;

// Makes the application palette the source of every GridData's default colours (once
// more is harmless); every grid does it when it is made.
QVTAPPL_UI_API void InstallPaletteGridColors();

enum GridMode : int {
  kGridBrowse = 0,
  kGridEdit = 1,         // one cell is edited in place
  kGridSelectRow = 2,    // one selected row
  kGridSelectRows = 3,   // several selected rows (Shift and Ctrl with the mouse)
  kGridSelectCell = 4,   // selected cells
  kGridSelectCells = 5,
};

// Notification codes to the owner.
inline constexpr int kGridNotifyDoubleClick = 5633;
inline constexpr int kGridNotifyEnter = 5634;
inline constexpr int kGridNotifyEscape = 5635;
inline constexpr int kGridNotifyActivate = 5636;  // to the grid, from control 1001
inline constexpr int kGridNotifyRowsDeleted = 5637;
inline constexpr int kGridNotifyAltEnter = 5638;

class QVTAPPL_UI_API QVTGrid : public QAbstractScrollArea,
                               public qvtwin::MessageTarget,
                               public ItemTextWidth {
 public:
  QVTGrid();
  ~QVTGrid() override;

  // Dialogs place the control by its name "QVTGrid" (every widget class is known to Qt,
  // so there is nothing to register). True.
  static bool Register();
  // Makes the grid a child of parent at rect, with its control id, source (null: no
  // rows) and grid id. True.
  bool Create(const QRect& rect, QWidget* parent, int control_id, GridData* data, int grid_id);

  // Columns, by display index.
  int InsertColumn(int position, int id, const std::string& title, int flags, int width);
  // Removes columns first to last (-1: to the end); last below first or past the end is
  // taken as the end. 0 when first is no column, else 1.
  int DeleteColumn(int first, int last = -1);
  int GetColumnCount() const;
  std::string GetColumnText(int index) const;
  int GetColumnFlags(int index) const;
  int GetColumnWidth(int index) const;
  int GetColumnID(int index) const;
  int MapID(int index) const { return GetColumnID(index); }
  int GetTotalWidth() const;
  // The column under x of the header; -1 when none.
  int TestColumnHit(int x) const;
  // Removes trailing blanks, colons and asterisks.
  static void TrimHeader(std::string& label);
  // Width in pixels of a 1252 text in the grid's font (info-list columns size by it).
  int GetStringWidth(const std::string& text) const override;

  // The source.
  void SetDataObject(GridData* data);   // null: no rows
  void SetDataPointer(GridData* data);  // REQUIRES: data is not null
  int GetItemCount();
  void UpdateRow(int row);  // -1: every row (and the row count is read again)
  int GetTopIndex() const { return first_row_; }
  int GetCountPerPage() const;

  // Mode and editing.
  void SetMode(int mode);
  int GetMode() const { return mode_; }
  void Activate();
  void StartEdit(bool update_selection);
  int EndEdit(bool update_selection);
  void SetEdit(int column, int row);
  int GetEditRow() const { return edit_row_; }
  int GetEditColumn() const { return edit_column_; }
  void SetEditPreSelect(bool select_all) { pre_select_ = select_all; }
  void EnsureVisible();
  void EditLineUp();
  void EditLineDown();
  void EditNextField();
  void EditPreviousField();
  void EditPageUp();
  void EditPageDown();
  // Column and row under a point of the data area; false outside it.
  bool MouseToXY(const QPoint& point, int* column, int* row) const;
  bool IsEditing() const { return editing_; }

  // Selection: pairs of (column, row), column -1 for a row.
  void SelectRow(int row);
  void AddSel(int row, int column);
  void DelSel(int row, int column);
  bool IsSelected(int row, int column) const;
  void UnSelectAll();
  void DeleteRowSelection();
  int GetSelectedCount() const { return static_cast<int>(selection_.size()); }
  int FindFirstSelRow();
  int FindNextSelRow();

  GridHeader* Header() const { return header_; }
  GridEdit* Editor() const { return edit_; }
  int RowHeight() const { return row_height_; }

  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam) override;
  QWidget* Widget() override { return this; }

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  GridData& Source();  // the source, told the grid id
  void RecalcLayout();
  void SetVScrollInfo();
  void SyncScrollBars();
  void ScrollRowsTo(int first_row);
  void ScrollPixelsTo(int offset);
  void OnHorizontalAction(int action);
  void RefreshEdit(bool forced);
  void PlaceEditor();
  QRect CellRect(int column, int row) const;  // in the data area
  void RedrawRow(int row);
  void OnHeaderNotify(int code);
  void Notify(int code);
  void PassKeyToOwner(QKeyEvent* event);
  void HandleKey(QKeyEvent* event);
  void ClickCell(const QPoint& point, Qt::KeyboardModifiers modifiers);
  bool ShiftHeld() const { return (input_modifiers_ & Qt::ShiftModifier) != 0; }
  bool CtrlHeld() const { return (input_modifiers_ & Qt::ControlModifier) != 0; }
  void PaintCells(QPainter& painter, const QRect& area);

  GridDataDummy dummy_;
  GridData* data_ = &dummy_;
  int grid_id_ = 0;
  int control_id_ = 0;
  GridHeader* header_ = nullptr;
  GridEdit* edit_ = nullptr;

  int row_height_ = 0;
  int char_width_ = 0;
  QRect data_area_;  // in the grid's own coordinates
  int rows_per_page_ = 0;
  int first_row_ = 0;
  int offset_ = 0;  // horizontal scroll, pixels
  int last_count_ = 0;
  bool vbar_shown_ = false;
  bool in_layout_ = false;

  int mode_ = kGridBrowse;
  int edit_row_ = 0;
  int edit_column_ = 0;
  bool editing_ = false;
  bool pre_select_ = false;
  std::set<std::pair<int, int>> selection_;  // (row, column): ordered by row, then column
  std::pair<int, int> walk_{-1, -1};         // last entry FindFirst/NextSelRow gave
  Qt::KeyboardModifiers input_modifiers_;    // of the key or click being handled
};
