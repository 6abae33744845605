// QVTCheckCtrl: items are measured in the screen's font and placed by hand, as the
// control's size decides where a column ends.
#include "Qvtappl/ui/controls/check_ctrl.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>

#include "Qvtappl/ui/error_dialog.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

// The owner becomes the Qt parent and deletes the item. The index is fixed here for good, which
// holds because items are only ever appended.
QVTCheckItem::QVTCheckItem(QVTCheckCtrl* owner, int index, int level)
    : QCheckBox(owner), level_(level) {
  qvtwin::SetControlId(this, QVTCheckCtrl::kFirstItemId + index);
  // Qt emits clicked for user actions but not for setChecked, so the changes SetCheck makes do not
  // call it again through this connection.
  connect(this, &QCheckBox::clicked, owner,
          [owner, index](bool checked) { owner->SetCheck(index, checked ? 1 : 0); });
}

QVTCheckCtrl::QVTCheckCtrl() {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
}

bool QVTCheckCtrl::Create(const std::string& window_name, const QRect& rect, QWidget* parent,
                          int id) {
  setParent(parent);
  setWindowTitle(qvtwin::ToQString(window_name));
  qvtwin::SetControlId(this, id);
  setGeometry(rect);
  // Changing the parent hides a widget, so it is shown last.
  show();
  return true;
}

// Placement uses the control's size at this moment, so Create comes first; a later resize moves
// nothing.
void QVTCheckCtrl::AddItem(const std::string& text, int level) {
  if (GetItemCount() >= kMaxItems) {
    ErrorDlg refused("QVTCheckCtrl - zu viele Eintr\xE4ge");
    return;
  }
  const QString label = qvtwin::ToQString(text);
  const QFontMetrics metrics(QApplication::font());
  const int cx = metrics.horizontalAdvance(label);
  const int cy = metrics.height();
  // The count before the append is the new item's index in items_.
  auto* item = new QVTCheckItem(this, GetItemCount(), level);
  item->setText(label);
  item->setFont(QApplication::font());
  item->setGeometry(next_x_ + level * cy, next_y_, cx + 2 * cy, cy);
  // A child added to an already visible parent stays hidden until shown.
  item->show();
  items_.push_back(item);
  const int layout_width = cx + 2 * cy;
  const int layout_height = cy + 2;
  const int top = next_y_;
  next_y_ += layout_height;
  column_width_ = std::max(column_width_, layout_width);
  // Looks ahead to the next item. With a step of 18 and a bottom of 100, an item at 56 gives 92
  // and the column goes on; one at 74 gives 110, so the next item opens a new column.
  if (top + 2 * layout_height > contentsRect().bottom()) {
    next_y_ = 0;
    next_x_ += column_width_;
    column_width_ = 0;
  }
}

QVTCheckItem* QVTCheckCtrl::Item(int index) const {
  return IsValid(index) ? items_[static_cast<std::size_t>(index)] : nullptr;
}

int QVTCheckCtrl::GetCheck(int index) const {
  return IsValid(index) && Item(index)->isChecked() ? 1 : 0;
}

// With levels 0, 1, 2, 0, setting item 0 also sets items 1 and 2 and stops at item 3. Item 2 is
// reached twice, with the same state. Shallower items before the index are not changed.
void QVTCheckCtrl::SetCheck(int index, int state) {
  if (!IsValid(index)) return;
  focused_ = index;
  Item(index)->setChecked(state != 0);
  const int level = Item(index)->Level();
  for (int next = index + 1; IsValid(next) && Item(next)->Level() > level; ++next)
    SetCheck(next, state);
}

// Three items give 0, 1, 2, -1, 0. At -1 no widget receives the focus call; an empty control stays
// at -1.
int QVTCheckCtrl::CsrDown() {
  ++focused_;
  if (focused_ >= GetItemCount()) focused_ = -1;
  if (focused_ >= 0) Item(focused_)->setFocus();
  return focused_;
}

int QVTCheckCtrl::CsrUp() {
  // Starting from -1, the count is put in first so that the decrement lands on the last item, or
  // on -1 again when there are none.
  if (focused_ < 0) focused_ = GetItemCount();
  --focused_;
  if (focused_ >= 0) Item(focused_)->setFocus();
  return focused_;
}
