// CListCtrlEx and CListEdit. Moving the cell always tells the parent the cell it leaves
// before the cell it enters, so a parent can store the edited text of the old cell and
// open the new one.
#include "Qvtappl/ui/controls/list_ctrl_ex.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "Qvtappl/ui/grid/text_fit.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

constexpr int kListEditId = 601;

// A text that does not fit is cut and ended with "...".
QString CutWithEllipsis(const QFontMetrics& metrics, const QString& text, int width) {
  // Text that fits comes back unchanged. Otherwise the width of the dots is taken off first: in a
  // box of 60 with dots 9 wide, the start is fitted into 51 and the dots follow it.
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString dots = QStringLiteral("...");
  return FitTextStart(metrics, text, width - metrics.horizontalAdvance(dots)) + dots;
}

}  // namespace

// CListEdit

CListEdit::CListEdit(CListCtrlEx* list) : QLineEdit(list->viewport()), list_(list) {
  qvtwin::SetControlId(this, kListEditId);
}

// Tab is caught here because QWidget::event would use it to move the focus before keyPressEvent
// saw it. Shift+Tab counts as back whether it arrives as Key_Backtab or as Key_Tab with the Shift
// modifier.
bool CListEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      if (back) {
        list_->PreviousCell();
      } else {
        list_->NextCell();
      }
      return true;  // the Tab character is swallowed
    }
  }
  // Accepting the override makes Qt deliver Escape as an ordinary key press, so it reaches
  // keyPressEvent and EditEscape instead of setting off a shortcut of the window.
  if (event->type() == QEvent::ShortcutOverride) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      event->accept();
      return true;
    }
  }
  return QLineEdit::event(event);
}

void CListEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      if (ListCtrlExParent* parent = list_->Parent()) parent->EditEscape();
      return;
    case Qt::Key_Up:
      list_->RowUp();
      return;
    case Qt::Key_Down:
      list_->RowDown();
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      // The list gets its own copy of the key and does the paging. The scroll that results comes
      // back through scrollContentsBy.
      QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers());
      QCoreApplication::sendEvent(list_, &copy);
      return;
    }
    default:
      QLineEdit::keyPressEvent(event);
  }
}

// Letting go of a page key reports the end of the scroll once more. If the top line has not
// changed since the last report, the cursor stays, but a scroll hook is still called, with 0.
void CListEdit::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    list_->ScrollEnded();
    return;
  }
  QLineEdit::keyReleaseEvent(event);
}

void CListEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Qt has already set the new focus widget when this event arrives. Focus that goes anywhere but
  // the list, such as another window, is not reported, so the editor stays open.
  if (QApplication::focusWidget() != list_) return;
  if (ListCtrlExParent* parent = list_->Parent()) parent->EditFocusLost();
}

// CListCtrlEx

CListCtrlEx::CListCtrlEx(QWidget* parent)
    : QTreeWidget(parent),
      text_color_(palette().color(QPalette::Text)),
      text_bk_color_(palette().color(QPalette::Base)) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Scrolling by whole items keeps a full line at the top, so the difference of two TopLine values
  // is a number of lines.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // While a slider is dragged, scrollContentsBy holds back its follow-up work; these two
  // connections do it once on release.
  connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { ScrollEnded(); });
  connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
    if (!full_row_) RefreshEdit();
  });
  InitEdit();
}

void CListCtrlEx::InitEdit() {
  // The editor is made once and then reused for each cell; a further call changes nothing. It
  // stays hidden at a placeholder size until StartEdit places it.
  if (edit_ != nullptr) return;
  edit_ = new CListEdit(this);
  edit_->setReadOnly(true);
  edit_->setGeometry(0, 0, 10, 10);
  edit_->hide();
}

bool CListCtrlEx::SetFullRowSel(bool full_row) {
  if (full_row == full_row_) return false;
  setUpdatesEnabled(false);
  full_row_ = full_row;
  setSelectionBehavior(full_row ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  setUpdatesEnabled(true);
  viewport()->update();
  return true;
}

void CListCtrlEx::SetTextColor(const QColor& color) {
  text_color_ = color;
  viewport()->update();
}

void CListCtrlEx::SetTextBkColor(const QColor& color) {
  text_bk_color_ = color;
  viewport()->update();
}

// Sets only the viewport's base colour. In full-row drawing, drawRow fills unselected lines with
// text_bk_color_, so this colour shows where no line is drawn.
void CListCtrlEx::SetBkColor(const QColor& color) {
  QPalette colors = viewport()->palette();
  colors.setColor(QPalette::Base, color);
  viewport()->setPalette(colors);
}

// Strips trailing blanks, colons and asterisks in any order: "Name *: " becomes "Name". A text of
// nothing else ends up empty.
void CListCtrlEx::TrimHeader(std::string& text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == ':' || text.back() == '*'))
    text.pop_back();
}

int CListCtrlEx::TopLine() const {
  const QModelIndex top = indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

// A cross-cast from the widget to the interface: null when there is no parent widget or it does
// not implement ListCtrlExParent, so callers must test the result.
ListCtrlExParent* CListCtrlEx::Parent() const { return dynamic_cast<ListCtrlExParent*>(parentWidget()); }

void CListCtrlEx::MoveToCell(int column, int row) {
  // CellLeft has to run before column_ and row_ change, since it reports the old cell. The cursor
  // starts at 0, 0, so the first move reports that cell as left; a move to the same cell also
  // sends both calls.
  if (ListCtrlExParent* parent = Parent()) parent->CellLeft(column_, row_);
  column_ = column;
  row_ = row;
  if (QTreeWidgetItem* line = topLevelItem(row)) setCurrentItem(line, column);
  if (ListCtrlExParent* parent = Parent()) parent->CellEntered(column_, row_);
}

void CListCtrlEx::GoToCell(int column, int row) {
  if (row >= 0 && row < topLevelItemCount()) MoveToCell(column, row);
}

void CListCtrlEx::RowUp() {
  if (row_ > 0) MoveToCell(column_, row_ - 1);
}

void CListCtrlEx::RowDown() {
  if (row_ + 1 < topLevelItemCount()) MoveToCell(column_, row_ + 1);
}

// The row ends at col_count_ from SetColCount, not at the widget's column count. With 3 columns,
// column 2 of row 4 leads to column 0 of row 5; from the last cell nothing moves.
void CListCtrlEx::NextCell() {
  if (column_ + 1 < col_count_) {
    MoveToCell(column_ + 1, row_);
  } else if (row_ + 1 < topLevelItemCount()) {
    MoveToCell(0, row_ + 1);
  }
}

void CListCtrlEx::PreviousCell() {
  if (column_ > 0) {
    MoveToCell(column_ - 1, row_);
  } else if (row_ > 0) {
    // The max keeps the column at 0 while no column count has been set.
    MoveToCell(std::max(0, col_count_ - 1), row_ - 1);
  }
}

void CListCtrlEx::ScrollEnded() {
  const int rows = topLevelItemCount();
  const int top = TopLine();
  const int moved = top - top_line_;
  if (vscroll_hook_) {
    vscroll_hook_(moved);
  } else if (!full_row_ && moved != 0 && rows > 0) {
    // The cursor keeps its place on the screen: when the top goes from 0 to 3, row 4 becomes row
    // 7. Near the end it is clamped, so with 10 rows, row 8 becomes 9 rather than 11.
    MoveToCell(column_, std::clamp(row_ + moved, 0, rows - 1));
  }
  top_line_ = top;
}

QRect CListCtrlEx::CellRect(int row, int column) const {
  QTreeWidgetItem* line = topLevelItem(row);
  if (line == nullptr) return {};
  return visualRect(indexFromItem(line, column));
}

// Does not move the cell cursor. RefreshEdit later places the editor by row_ and column_, so the
// cell opened here should be the current one.
void CListCtrlEx::StartEdit(int row, int column, const std::string& text, bool read_only) {
  QTreeWidgetItem* line = topLevelItem(row);
  if (line == nullptr || column < 0 || column >= columnCount()) return;
  scrollToItem(line);
  // Sideways so that the cell lies inside the client area.
  const int left = header()->sectionViewportPosition(column);
  const int right = left + header()->sectionSize(column);
  QScrollBar* bar = horizontalScrollBar();
  if (left < 0) {
    bar->setValue(bar->value() + left);
  } else if (right > viewport()->width()) {
    // Scrolls just far enough to show the right edge, but never pushes the left edge out. In a
    // viewport 200 wide, a cell from 150 to 250 scrolls by 50; one from 30 to 330 scrolls by 30,
    // not 130.
    bar->setValue(bar->value() + std::min(left, right - viewport()->width()));
  }
  // Taken after both scrolls, because the rectangle is in viewport coordinates, which are also
  // those of the editor as the viewport's child.
  edit_->setGeometry(CellRect(row, column));
  edit_->setFont(font());
  edit_->setText(qvtwin::ToQString(text));
  edit_->setReadOnly(read_only);
  edit_->show();
  edit_->setFocus();
}

void CListCtrlEx::EndEdit(std::string& out) {
  out = qvtwin::FromQString(edit_->text());
  // The focus goes to the list before the editor is hidden, otherwise Qt would pass it to another
  // widget. This calls the parent's EditFocusLost from inside EndEdit, when out is already filled.
  if (edit_->hasFocus()) setFocus();
  edit_->hide();
  viewport()->update(CellRect(row_, 0).united(CellRect(row_, columnCount() - 1)));
}

void CListCtrlEx::RefreshEdit() {
  // A hidden editor must not take the focus just because the list scrolled.
  if (!edit_->isVisible()) return;
  edit_->setGeometry(CellRect(row_, column_));
  edit_->setFocus();
}

void CListCtrlEx::scrollContentsBy(int dx, int dy) {
  QTreeWidget::scrollContentsBy(dx, dy);
  if (dy != 0 && !verticalScrollBar()->isSliderDown()) ScrollEnded();
  if (dx != 0 && !full_row_ && !horizontalScrollBar()->isSliderDown()) RefreshEdit();
}

void CListCtrlEx::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (ListCtrlExParent* parent = Parent()) parent->RightButton();
  }
  // In cell mode only the left button is kept from the base class; the others are handled as
  // usual.
  if (full_row_ || event->button() != Qt::LeftButton) {
    QTreeWidget::mousePressEvent(event);
    return;
  }
  // The cell cursor: the cell under the mouse becomes current; the click goes no further.
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid()) MoveToCell(index.column(), index.row());
}

void CListCtrlEx::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Insert || event->key() == Qt::Key_Delete) {
    ListCtrlExParent* parent = Parent();
    if (parent != nullptr && event->key() == Qt::Key_Insert) parent->InsertKey();
    if (parent != nullptr && event->key() == Qt::Key_Delete) parent->DeleteKey();
    // Both keys end here even when no parent listens.
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// Full-row drawing: the whole line in the selection colours (to the client's right edge),
// the check state and icon of the first column, then each column's text with its margins.
void CListCtrlEx::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  if (!full_row_) {
    QTreeWidget::drawRow(painter, option, index);
    return;
  }
  QTreeWidgetItem* line = itemFromIndex(index);
  if (line == nullptr) return;
  // The editor's focus counts as the list's own, so the line keeps its selection colours while a
  // cell is edited.
  const bool selected = line->isSelected() && (hasFocus() || edit_->hasFocus() ||
                                               style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected));
  QRect row_rect = option.rect;
  row_rect.setRight(std::max(row_rect.right(), viewport()->width() - 1));
  const QPalette& colors = palette();
  painter->fillRect(row_rect, selected ? colors.color(QPalette::Highlight) : text_bk_color_);
  const QFontMetrics metrics(font());
  for (int column = 0; column < columnCount(); ++column) {
    QRect cell = visualRect(indexFromItem(line, column));
    if (cell.isEmpty()) continue;
    int margin = 6;
    if (column == 0) {
      margin = 2;
      const QVariant state = line->data(0, Qt::CheckStateRole);
      if (state.isValid()) {
        QStyleOptionButton check;
        check.rect = QRect(cell.left(), cell.top(), cell.height(), cell.height());
        check.state = state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, this);
        // Check box and icon each take a square of the cell's height. With a cell 18 high starting
        // at 0, both present, the text begins at 36 plus the margin of 2.
        cell.setLeft(cell.left() + cell.height());
      }
      const QIcon icon = line->icon(0);
      if (!icon.isNull()) {
        const int size = cell.height();
        icon.paint(painter, QRect(cell.left(), cell.top(), size, size),
                   Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
        cell.setLeft(cell.left() + size);
      }
    }
    const QRect text_box = cell.adjusted(margin, 0, -margin, 0);
    const QString text = CutWithEllipsis(metrics, line->text(column), text_box.width());
    painter->setPen(selected ? colors.color(QPalette::HighlightedText) : text_color_);
    const int align = (line->textAlignment(column) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    // A column without a horizontal alignment leaves only AlignVCenter here and is drawn
    // left-aligned.
    painter->drawText(text_box, align == Qt::AlignVCenter ? (Qt::AlignLeft | Qt::AlignVCenter) : align,
                      text);
  }
  // Drawn last so that the fills and texts do not cover the frame.
  if (hasFocus() && currentIndex().row() == index.row()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = row_rect;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
  }
}
