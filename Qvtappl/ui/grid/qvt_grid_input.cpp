// QVTGrid: painting, keys, the mouse and the wheel. Only the rows and columns that reach
// the area being painted are asked of the source, so painting a page costs the same for
// any number of rows.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>
#include <algorithm>

#include "Qvtappl/ui/grid/grid_edit.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "Qvtappl/ui/grid/text_fit.h"
#include "platform/window/keys.h"
#include "platform/window/text.h"

namespace {

// Draws the cells in view and turns keys, clicks and wheel steps into moves of the current cell,
// row selection or notifications. Painting asks the source for values and colours cell by cell and
// stores none of them; a colour holds red in its low byte, then green, then blue. HandleKey and
// ClickCell keep the event's modifiers in input_modifiers_ only until they return. Keys the grid
// has no use for go to the parent as key messages.
QColor FromColorRef(qvtdraw::Color color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace

void QVTGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  PaintCells(painter, event->rect());
}

void QVTGrid::PaintCells(QPainter& painter, const QRect& area) {
  GridData& source = Source();
  const int count = source.GetGridRowCount();
  const QFontMetrics metrics(font());
  const QPalette& colors = palette();
  const bool row_selection = mode_ == kGridSelectRow || mode_ == kGridSelectRows;
  const bool cell_selection = mode_ == kGridSelectCell || mode_ == kGridSelectCells;
  const bool show_focus = hasFocus() && !editing_;
  const auto& columns = header_->Columns();
  // The first column starts left of the view by the scrolled pixels. With offset_ 150 and columns
  // 100 wide, column 0 spans -150 to -50 and is skipped, while column 1 starts at -50 and is
  // painted in part.
  int left = -offset_;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const GridColumn& column = columns[static_cast<std::size_t>(c)];
    const int right = left + column.width;
    if (right < area.left()) {
      left = right;
      continue;
    }
    if (left > area.right()) break;
    for (int row = first_row_; row < count; ++row) {
      const int top = (row - first_row_) * row_height_;
      if (top > area.bottom()) break;
      if (top + row_height_ <= area.top()) continue;
      const QRect cell(left, top, column.width, row_height_);
      const bool selected =
          (row_selection && IsSelected(row, -1)) || (cell_selection && IsSelected(row, c));
      QColor text_color;
      if (selected) {
        painter.fillRect(cell, colors.color(QPalette::Highlight));
        text_color = colors.color(QPalette::HighlightedText);
      } else {
        painter.fillRect(cell, FromColorRef(source.GetGridBkColor(column.id, row)));
        text_color = FromColorRef(source.GetGridTextColor(column.id, row));
        // A selected cell gets no focus frame, as only this branch draws one. During an edit
        // show_focus is false, so no frame is drawn around the editor's cell.
        if (show_focus && row == edit_row_ && c == edit_column_) {
          QStyleOptionFocusRect focus;
          focus.initFrom(this);
          focus.rect = cell.adjusted(1, 1, -1, -1);
          style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
      }
      if ((column.flags & kGridColumnNoText) == 0) {
        const QRect inner = cell.adjusted(2, 1, -2, -1);
        // The text loses its end, even in a right-aligned column, where drawing it at full length
        // would cut off its start instead.
        const QString text = FitTextStart(
            metrics, qvtwin::ToQString(source.GetGridData(column.id, row)), inner.width());
        const int align = ((column.flags & kGridColumnRight) != 0 ? Qt::AlignRight : Qt::AlignLeft) |
                          Qt::AlignVCenter;
        painter.setPen(text_color);
        painter.drawText(inner, align, text);
      }
      if (source.GetGridDisabled(column.id, row)) {
        painter.setPen(QPen(Qt::red, 1));
        const int middle = cell.top() + cell.height() / 2;
        painter.drawLine(cell.left(), middle, cell.right(), middle);
      }
    }
    left = right;
  }
}

// Tab and Shift+Tab are the grid's (or its owner's), never Qt's focus chain.
bool QVTGrid::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      // HandleKey is called from here because QWidget::event would try to move the focus on Tab
      // before keyPressEvent saw the key.
      HandleKey(key);
      return true;
    }
  }
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Accepting the override makes Qt deliver the key as a normal key press, so a shortcut on
      // Escape or Enter elsewhere in the window does not take it from HandleKey.
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

bool QVTGrid::viewportEvent(QEvent* event) {
  // The wheel turns rows here, not the bar's own steps.
  if (event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void QVTGrid::keyPressEvent(QKeyEvent* event) { HandleKey(event); }

void QVTGrid::HandleKey(QKeyEvent* event) {
  input_modifiers_ = event->modifiers();
  const int key = event->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // Alt is tested first, so Alt with an arrow or page key goes to the owner and does not move the
  // cell.
  if ((event->modifiers() & Qt::AltModifier) != 0) {
    if (enter) {
      Notify(kGridNotifyAltEnter);
    } else {
      PassKeyToOwner(event);
    }
  } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    // Tab moves between cells only in edit mode. In the other modes Left and Right do so, while in
    // edit mode those two fall through to the owner.
    if (mode_ != kGridEdit) {
      PassKeyToOwner(event);
    } else if (key == Qt::Key_Backtab || ShiftHeld()) {
      EditPreviousField();
    } else {
      EditNextField();
    }
  } else if (enter) {
    Notify(kGridNotifyEnter);
  } else if (key == Qt::Key_Escape) {
    Notify(kGridNotifyEscape);
  } else if (key == Qt::Key_PageUp) {
    EditPageUp();
  } else if (key == Qt::Key_PageDown) {
    EditPageDown();
  } else if ((key == Qt::Key_Left || key == Qt::Key_Right) && mode_ != kGridEdit) {
    if (key == Qt::Key_Left) {
      EditPreviousField();
    } else {
      EditNextField();
    }
  } else if (key == Qt::Key_Up) {
    EditLineUp();
  } else if (key == Qt::Key_Down) {
    EditLineDown();
  } else if (key == Qt::Key_Delete && (mode_ == kGridSelectRow || mode_ == kGridSelectRows) &&
             !selection_.empty()) {
    DeleteRowSelection();
  } else {
    PassKeyToOwner(event);
  }
  input_modifiers_ = Qt::NoModifier;
  // The event counts as handled even when it was passed to the owner, so Qt does not also offer it
  // to the parent widget.
  event->accept();
}

// Nothing is sent when the parent is no MessageTarget or the key has no virtual key code. With Alt
// held the message is the system kind, as in Windows.
void QVTGrid::PassKeyToOwner(QKeyEvent* event) {
  auto* owner = dynamic_cast<qvtwin::MessageTarget*>(parentWidget());
  if (owner == nullptr) return;
  // Qt reports Shift+Tab as Key_Backtab, which is turned back into Tab for the lookup.
  const int qt_key = event->key() == Qt::Key_Backtab ? Qt::Key_Tab : event->key();
  const int virtual_key =
      qvtwin::VirtualKeyFromQtKey(qt_key, (event->modifiers() & Qt::KeypadModifier) != 0);
  if (virtual_key == 0) return;
  const bool system = (event->modifiers() & Qt::AltModifier) != 0;
  qvtwin::SendMessage(owner->Id(), system ? qvtwin::kWmSysKeyDown : qvtwin::kWmKeyDown,
                      static_cast<std::uintptr_t>(virtual_key), 0);
}

void QVTGrid::ClickCell(const QPoint& point, Qt::KeyboardModifiers modifiers) {
  input_modifiers_ = modifiers;
  int column = -1;
  int row = -1;
  if (MouseToXY(point, &column, &row) && column >= 0 && row < GetItemCount()) {
    if (mode_ == kGridEdit) {
      // EndEdit stores the text under the old coordinates, so it has to run before SetEdit.
      EndEdit(true);
      SetEdit(column, row);
      StartEdit(true);
    } else {
      if (mode_ == kGridSelectRow || mode_ == kGridSelectRows) SelectRow(row);
      SetEdit(column, row);
      setFocus();
      viewport()->update();
    }
  }
  input_modifiers_ = Qt::NoModifier;
}

void QVTGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The event position counts from the viewport's corner, while MouseToXY compares with
  // data_area_, which is in the grid's own coordinates.
  ClickCell(viewport()->mapToParent(event->position().toPoint()), event->modifiers());
}

void QVTGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Qt sends the second press of a double click as this event and not through mousePressEvent, so
  // the cell is set here too, before the notification goes out.
  ClickCell(viewport()->mapToParent(event->position().toPoint()), event->modifiers());
  Notify(kGridNotifyDoubleClick);
}

void QVTGrid::wheelEvent(QWheelEvent* event) {
  ScrollRowsTo(first_row_ + (event->angleDelta().y() < 0 ? 1 : -1));
  // The scroll can leave the current cell out of view; RefreshEdit then moves it to the nearest
  // visible row, or just places the editor again.
  RefreshEdit(false);
  event->accept();
}

void QVTGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The focus frame depends on hasFocus, so the current row is redrawn both on gaining and on
  // losing the focus.
  RedrawRow(edit_row_);
}

void QVTGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RedrawRow(edit_row_);
}
