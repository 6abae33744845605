// GridHeader: the header window of a grid (control 501). It keeps the grid's columns in
// display order, draws each as a raised box with its title, lets the user widen or narrow
// a column by dragging its right border (within 2 pixels) and swap two columns by
// dragging one onto the other; after either it tells the grid (the grid's
// columns-changed handler, code 0x1000). Scrolled sideways with the grid. Qt header; GUI
// thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "Qvtappl/ui/export.h"

// Column flags.
inline constexpr int kGridColumnRight = 0x1;     // text right-aligned (header, cells, editor)
inline constexpr int kGridColumnNoText = 0x2;    // no text drawn
inline constexpr int kGridColumnReadOnly = 0x4;  // never editable

struct GridColumn {
  std::string title;  // 1252
  int flags = 0;
  int width = 0;  // pixels
  int id = 0;
};

class QVTAPPL_UI_API GridHeader : public QWidget {
 public:
  static constexpr int kNotifyColumnsChanged = 0x1000;

  explicit GridHeader(QWidget* parent);

  std::vector<GridColumn>& Columns() { return columns_; }
  const std::vector<GridColumn>& Columns() const { return columns_; }
  int TotalWidth() const;
  // Left edge of a column in column coordinates (the first column starts at 0).
  int ColumnLeft(int index) const;
  // The column under x (header coordinates, scroll offset applied); -1 when none.
  int TestColumnHit(int x) const;

  void SetOffset(int offset);
  int Offset() const { return offset_; }
  // Called with kNotifyColumnsChanged after a resize or swap by the user.
  void SetNotify(std::function<void(int code)> notify) { notify_ = std::move(notify); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The column whose right border lies within 2 pixels of x; -1 when none.
  int BorderHit(int x) const;
  void DropDraggedColumn(int x);

  std::vector<GridColumn> columns_;
  int offset_ = 0;
  std::function<void(int)> notify_;

  enum class Drag { kNone, kResize, kMove };
  Drag drag_ = Drag::kNone;
  int drag_column_ = -1;
  int drag_start_x_ = 0;
  int drag_start_width_ = 0;
  int drag_x_ = 0;  // where the dotted box of a moved column is now (its left edge)
};
