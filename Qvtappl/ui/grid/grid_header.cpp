// GridHeader: columns, their boxes and the two drags. A moved column is shown as a dotted
// box that follows the pointer; where it is dropped decides the partner of the swap.
#include "Qvtappl/ui/grid/grid_header.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "Qvtappl/ui/grid/text_fit.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

// Draws a row of column titles and turns mouse drags into new widths or a new order in one vector,
// columns_. No column position is stored: painting and hit tests add up widths from -offset_ each
// time, so a changed width or order needs only a repaint here. A press chooses the kind of drag
// and saves its start, moves follow the pointer, and the release ends the drag and reports a
// resize or an actual swap through notify_.
constexpr int kBorderGrip = 2;     // pixels either side of a border that grip it
constexpr int kMinColumnWidth = 4; // a resized column stays wider than this

// Two nested frames, light outside top-left and dark outside bottom-right, as a raised
// button face.
void DrawRaisedBox(QPainter& painter, const QRect& box, const QPalette& palette) {
  const QRect outer = box.adjusted(0, 0, -1, -1);
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  painter.setPen(palette.color(QPalette::Light));
  painter.drawLine(outer.topLeft(), outer.topRight());
  painter.drawLine(outer.topLeft(), outer.bottomLeft());
  // Drawn after the light lines, so the two corners both colours share, top-right and bottom-left,
  // end up dark.
  painter.setPen(palette.color(QPalette::Shadow));
  painter.drawLine(outer.bottomLeft(), outer.bottomRight());
  painter.drawLine(outer.topRight(), outer.bottomRight());
  painter.setPen(palette.color(QPalette::Midlight));
  painter.drawLine(inner.topLeft(), inner.topRight());
  painter.drawLine(inner.topLeft(), inner.bottomLeft());
  painter.setPen(palette.color(QPalette::Dark));
  painter.drawLine(inner.bottomLeft(), inner.bottomRight());
  painter.drawLine(inner.topRight(), inner.bottomRight());
}

}  // namespace

GridHeader::GridHeader(QWidget* parent) : QWidget(parent) {
  qvtwin::SetControlId(this, 501);
  setObjectName("GridHeader");
  // Without tracking, move events come only while a button is held, and the resize cursor would
  // not appear when hovering over a border.
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(grey);
}

int GridHeader::TotalWidth() const {
  int total = 0;
  for (const GridColumn& column : columns_) total += column.width;
  return total;
}

// An index past the last column gives the total width, a negative one gives 0.
int GridHeader::ColumnLeft(int index) const {
  int left = 0;
  for (int i = 0; i < index && i < static_cast<int>(columns_.size()); ++i)
    left += columns_[static_cast<std::size_t>(i)].width;
  return left;
}

// Each box owns its left edge but not its right. With widths 50 and 80 and offset 20, x 29 is
// column 0 and x 30 is column 1; a column of width 0 is never hit.
int GridHeader::TestColumnHit(int x) const {
  int left = -offset_;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const int right = left + columns_[i].width;
    if (x >= left && x < right) return static_cast<int>(i);
    left = right;
  }
  return -1;
}

void GridHeader::SetOffset(int offset) {
  if (offset == offset_) return;
  offset_ = offset;
  update();
}

// The first match wins where grips overlap. With a first column of width 50 and offset 0, x from
// 48 to 52 grips its border.
int GridHeader::BorderHit(int x) const {
  int right = -offset_;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    right += columns_[i].width;
    if (x >= right - kBorderGrip && x <= right + kBorderGrip) return static_cast<int>(i);
  }
  return -1;
}

void GridHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  int left = -offset_;
  for (const GridColumn& column : columns_) {
    const QRect box(left, 0, column.width, height());
    left += column.width;
    if (box.right() < 0) continue;
    // Boxes run left to right, so once one starts beyond the window the rest do too.
    if (box.left() > width()) break;
    DrawRaisedBox(painter, box, palette());
    if ((column.flags & kGridColumnNoText) != 0) continue;
    const QRect text_box = box.adjusted(4, 2, -4, -2);
    const QString title = FitTextStart(metrics, qvtwin::ToQString(column.title), text_box.width());
    painter.setPen(palette().color(QPalette::ButtonText));
    const Qt::Alignment align =
        ((column.flags & kGridColumnRight) != 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    painter.drawText(text_box, static_cast<int>(align), title);
  }
  // Painted after the columns so that the dotted box lies on top of them.
  if (drag_ == Drag::kMove && drag_column_ >= 0) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(drag_x_, 0, columns_[static_cast<std::size_t>(drag_column_)].width - 1,
                     height() - 1);
  }
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int x = event->position().toPoint().x();
  // Borders are tested before columns because the grip pixels also lie inside a column; the other
  // way round, a press there would start a move.
  if (const int border = BorderHit(x); border >= 0) {
    drag_ = Drag::kResize;
    drag_column_ = border;
    drag_start_x_ = x;
    drag_start_width_ = columns_[static_cast<std::size_t>(border)].width;
    return;
  }
  if (const int column = TestColumnHit(x); column >= 0) {
    drag_ = Drag::kMove;
    drag_column_ = column;
    drag_start_x_ = x;
    drag_x_ = ColumnLeft(column) - offset_;
    update();
  }
}

void GridHeader::mouseMoveEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x();
  switch (drag_) {
    case Drag::kNone:
      setCursor(BorderHit(x) >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
      break;
    case Drag::kResize:
      // The width is worked out from the saved start, not from the last move, so errors do not add
      // up. A column 50 wide, gripped at x 49 and dragged to x 59, becomes 60. A result of 4 or
      // less is ignored and the last width stays.
      if (const int width = drag_start_width_ + x - drag_start_x_; width > kMinColumnWidth) {
        columns_[static_cast<std::size_t>(drag_column_)].width = width;
        update();
      }
      break;
    case Drag::kMove:
      drag_x_ = ColumnLeft(drag_column_) - offset_ + x - drag_start_x_;
      update();
      break;
  }
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_ == Drag::kNone || event->button() != Qt::LeftButton) return;
  const Drag ended = drag_;
  // Cleared before notify_ runs, so the handler finds no drag in progress. drag_column_ must keep
  // its value until DropDraggedColumn has read it.
  drag_ = Drag::kNone;
  if (ended == Drag::kResize) {
    if (notify_) notify_(kNotifyColumnsChanged);
  } else {
    DropDraggedColumn(event->position().toPoint().x());
  }
  drag_column_ = -1;
  update();
}

void GridHeader::DropDraggedColumn(int x) {
  const int start = drag_column_;
  const int start_left = ColumnLeft(start) - offset_;
  const int start_right = start_left + columns_[static_cast<std::size_t>(start)].width;
  // This also makes a plain click on a title change nothing.
  if (x >= start_left && x < start_right) return;  // dropped on its own box
  int target = TestColumnHit(x);
  if (target < 0) {
    // Right of all columns means the last one; left of the first, the first.
    target = x >= start_right ? static_cast<int>(columns_.size()) - 1 : 0;
  } else if (x < start_left) {
    // A drop to the left takes the column just right of the one hit: column 3 dropped on column 1
    // swaps with column 2, and dropped on column 2 it gets itself as target and stays.
    target += 1;
  }
  if (target == start) return;
  // The whole column record changes place, so title, flags, width and id stay together, and the
  // columns between the two keep their indexes.
  std::swap(columns_[static_cast<std::size_t>(start)], columns_[static_cast<std::size_t>(target)]);
  update();
  if (notify_) notify_(kNotifyColumnsChanged);
}
