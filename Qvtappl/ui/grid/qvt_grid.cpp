// QVTGrid: construction, columns, the source, layout and scrolling. Editing and the
// selection are in qvt_grid_edit.cpp, painting, keys and the mouse in qvt_grid_input.cpp.
//
// The data area is the scroll area's viewport; the header sits in the viewport's top
// margin. RecalcLayout decides itself which bars are needed (a bar narrows the area, and
// the other test is made again with the narrowed area) and shows or hides them, so the
// rows per page are known before Qt lays the children out. Scrolls done by the grid
// itself set the bars with their signals blocked; only the user's scrolls reach
// OnVerticalValue/OnHorizontalValue, which move the editor as well.
#include "Qvtappl/ui/grid/qvt_grid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "Qvtappl/ui/grid/grid_edit.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

// Ties a header, an in-place editor, two scroll bars and a data source into one scrolling table.
// The scroll position lives in first_row_ and offset_; the header and the bars receive copies of
// it. Create must run before any layout happens, since row_height_ is 0 until then. Changes of
// columns, source or size go through RecalcLayout, which measures the data area and then passes
// through SetVScrollInfo to SyncScrollBars. Scrolls by the user come the other way, from the bars'
// signals into the two members.
QVTGrid::QVTGrid() {
  InstallPaletteGridColors();
  setObjectName("QVTGrid");
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(true);
  QPalette white = viewport()->palette();
  white.setColor(QPalette::Base, Qt::white);
  white.setColor(QPalette::Window, Qt::white);
  viewport()->setPalette(white);
  viewport()->setBackgroundRole(QPalette::Base);

  // The header is a child of the grid and the editor a child of the viewport, so the editor
  // scrolls in the same coordinates as CellRect; Qt deletes both with their parents.
  header_ = new GridHeader(this);
  header_->SetNotify([this](int code) { OnHeaderNotify(code); });
  edit_ = new GridEdit(viewport(), [this](QKeyEvent* key) { HandleKey(key); });
  qvtwin::SetControlId(horizontalScrollBar(), 502);
  qvtwin::SetControlId(verticalScrollBar(), 503);

  QScrollBar* vertical = verticalScrollBar();
  connect(vertical, &QScrollBar::valueChanged, this, [this](int value) {
    if (value == first_row_) return;
    first_row_ = value;
    viewport()->update();
    // While the thumb is being dragged the editor is left alone; sliderReleased refreshes it once
    // at the end.
    if (!verticalScrollBar()->isSliderDown()) RefreshEdit(false);
  });
  connect(vertical, &QScrollBar::sliderReleased, this, [this] { RefreshEdit(false); });
  QScrollBar* horizontal = horizontalScrollBar();
  connect(horizontal, &QScrollBar::actionTriggered, this,
          [this](int action) { OnHorizontalAction(action); });
  connect(horizontal, &QScrollBar::valueChanged, this, [this](int value) {
    if (value == offset_) return;
    offset_ = value;
    header_->SetOffset(offset_);
    viewport()->update();
    if (!horizontalScrollBar()->isSliderDown()) RefreshEdit(false);
  });
  connect(horizontal, &QScrollBar::sliderReleased, this, [this] { RefreshEdit(false); });
}

QVTGrid::~QVTGrid() = default;

bool QVTGrid::Register() { return true; }

bool QVTGrid::Create(const QRect& rect, QWidget* parent, int control_id, GridData* data,
                     int grid_id) {
  setParent(parent);
  control_id_ = control_id;
  qvtwin::SetControlId(this, control_id);
  data_ = data != nullptr ? data : &dummy_;
  grid_id_ = grid_id;
  setFont(QApplication::font());
  const QFontMetrics metrics(font());
  // Set before setGeometry and show, because either may bring a resize event, and RecalcLayout
  // does nothing while the row height is 0.
  row_height_ = metrics.height() + 4;
  char_width_ = metrics.horizontalAdvance(QLatin1Char('M'));
  setViewportMargins(0, row_height_, 0, 0);
  edit_->setFont(font());
  setGeometry(rect);
  // setParent leaves a widget hidden, so it has to be shown again.
  show();
  // Called directly because the resize event may be put off until the parent itself is shown.
  RecalcLayout();
  return true;
}

// Fetch the source through here for each use: another grid sharing it may have set its own id in
// the meantime.
GridData& QVTGrid::Source() {
  data_->SetGridID(grid_id_);
  return *data_;
}

// Columns.

int QVTGrid::InsertColumn(int position, int id, const std::string& title, int flags, int width) {
  auto& columns = header_->Columns();
  const int count = static_cast<int>(columns.size());
  // A position out of range appends, and the caller gets back the index really used.
  if (position < 0 || position >= count) position = count;
  // An id of -1 takes the insert position as id. Later inserts do not renumber, so two such
  // inserts at position 2 both give id 2.
  columns.insert(columns.begin() + position,
                 GridColumn{title, flags, width, id == -1 ? position : id});
  RecalcLayout();
  return position;
}

int QVTGrid::DeleteColumn(int first, int last) {
  auto& columns = header_->Columns();
  const int count = static_cast<int>(columns.size());
  if (first < 0 || first >= count) return 0;
  if (last == -1 || last >= count) last = count - 1;
  // With five columns, first 3 and last 1 removes column 3 alone, while a last of 9 was already
  // cut to 4.
  if (last < first) last = first;
  // The edit ends before the erase, while edit_column_ still matches the column being edited.
  if (editing_) EndEdit(false);
  columns.erase(columns.begin() + first, columns.begin() + last + 1);
  // Only an index past the new end is corrected, to the last column or to 0 when none is left;
  // otherwise the same index may now mean another column.
  if (edit_column_ >= static_cast<int>(columns.size()))
    edit_column_ = std::max(0, static_cast<int>(columns.size()) - 1);
  offset_ = 0;
  header_->SetOffset(0);
  RecalcLayout();
  return 1;
}

int QVTGrid::GetColumnCount() const { return static_cast<int>(header_->Columns().size()); }

std::string QVTGrid::GetColumnText(int index) const {
  return index >= 0 && index < GetColumnCount()
             ? header_->Columns()[static_cast<std::size_t>(index)].title
             : std::string();
}

int QVTGrid::GetColumnFlags(int index) const {
  return index >= 0 && index < GetColumnCount()
             ? header_->Columns()[static_cast<std::size_t>(index)].flags
             : 0;
}

int QVTGrid::GetColumnWidth(int index) const {
  return index >= 0 && index < GetColumnCount()
             ? header_->Columns()[static_cast<std::size_t>(index)].width
             : 0;
}

int QVTGrid::GetColumnID(int index) const {
  return index >= 0 && index < GetColumnCount()
             ? header_->Columns()[static_cast<std::size_t>(index)].id
             : -1;
}

int QVTGrid::GetTotalWidth() const { return header_->TotalWidth(); }

int QVTGrid::TestColumnHit(int x) const { return header_->TestColumnHit(x); }

// "Total: *" becomes "Total"; a label made up only of these characters becomes empty.
void QVTGrid::TrimHeader(std::string& label) {
  while (!label.empty() && (label.back() == ' ' || label.back() == ':' || label.back() == '*'))
    label.pop_back();
}

int QVTGrid::GetStringWidth(const std::string& text) const {
  return QFontMetrics(font()).horizontalAdvance(qvtwin::ToQString(text));
}

// The source.

void QVTGrid::SetDataObject(GridData* data) { SetDataPointer(data != nullptr ? data : &dummy_); }

void QVTGrid::SetDataPointer(GridData* data) {
  data_ = data;
  // Selected entries are row numbers of the old source and mean nothing in the new one.
  selection_.clear();
  first_row_ = 0;
  last_count_ = -1;
  RecalcLayout();
}

int QVTGrid::GetItemCount() { return Source().GetGridRowCount(); }

void QVTGrid::UpdateRow(int row) {
  if (row == -1) {
    SetVScrollInfo();
    viewport()->update();
    // SetVScrollInfo may have pulled first_row_ back after rows went away, which shifts the edited
    // cell.
    if (editing_) PlaceEditor();
  } else {
    RedrawRow(row);
  }
}

int QVTGrid::GetCountPerPage() const {
  return row_height_ > 0 ? data_area_.height() / row_height_ : 0;
}

// Layout and scrolling.

void QVTGrid::RecalcLayout() {
  if (row_height_ == 0) return;  // not created yet
  // Keeps SetVScrollInfo, called below, from starting another layout.
  in_layout_ = true;
  const QRect client = contentsRect();
  QRect area(client.left(), client.top() + row_height_, client.width(),
             std::max(0, client.height() - row_height_));
  const int total = GetTotalWidth();
  const int count = GetItemCount();
  const int bar_height = horizontalScrollBar()->sizeHint().height();
  const int bar_width = verticalScrollBar()->sizeHint().width();
  bool need_h = area.width() < total;
  if (need_h) area.setHeight(std::max(0, area.height() - bar_height));
  const bool need_v = area.height() < row_height_ * count;
  if (need_v) {
    area.setWidth(std::max(0, area.width() - bar_width));
    // Example: an area of 300 by 200, columns 290 wide, 11 rows of 20 and bars of 16. The width
    // fits at first, but 220 exceeds 200, so the vertical bar comes; the 284 left is less than
    // 290, so the horizontal bar comes too and the height drops to 184.
    if (!need_h && area.width() < total) {
      need_h = true;
      area.setHeight(std::max(0, area.height() - bar_height));
    }
  }
  data_area_ = area;
  // Whole rows only: a height of 184 with rows of 20 gives 9, and the partly visible tenth is not
  // counted.
  rows_per_page_ = area.height() / row_height_;
  vbar_shown_ = need_v;
  setHorizontalScrollBarPolicy(need_h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(need_v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  header_->setGeometry(area.left(), client.top(), area.width(), row_height_);
  // A wider area can leave the old offset too large: with columns 500 wide and the area growing
  // from 300 to 450, an offset of 200 becomes 50.
  offset_ = std::clamp(offset_, 0, std::max(0, total - area.width()));
  header_->SetOffset(offset_);
  last_count_ = count;
  SetVScrollInfo();
  viewport()->update();
  header_->update();
  in_layout_ = false;
}

void QVTGrid::SetVScrollInfo() {
  const int count = GetItemCount();
  // The last page stays full: 100 rows at 9 per page allow a first row of at most 91.
  first_row_ = std::clamp(first_row_, 0, std::max(0, count - rows_per_page_));
  if (count != last_count_) {
    last_count_ = count;
    // A bar that the new count makes needed or needless changes the layout. (Looking only
    // for counts next to the page size would miss a count that jumps past it.)
    if (!in_layout_ && (count > rows_per_page_) != vbar_shown_) {
      RecalcLayout();
      // RecalcLayout has already come back through this method and set the bars.
      return;
    }
  }
  SyncScrollBars();
}

void QVTGrid::SyncScrollBars() {
  // Uses the stored count instead of asking the source again; -1 marks a count not read yet and
  // counts as no rows.
  const int count = last_count_ < 0 ? 0 : last_count_;
  {
    QScrollBar* bar = verticalScrollBar();
    // setRange may clamp the bar's old value, and the signal for that would be taken for a scroll
    // by the user and overwrite first_row_.
    const QSignalBlocker block(bar);
    bar->setRange(0, std::max(0, count - rows_per_page_));
    bar->setPageStep(std::max(1, rows_per_page_));
    bar->setSingleStep(1);
    bar->setValue(first_row_);
  }
  {
    QScrollBar* bar = horizontalScrollBar();
    const QSignalBlocker block(bar);
    bar->setRange(0, std::max(0, GetTotalWidth() - data_area_.width()));
    bar->setPageStep(std::max(1, data_area_.width()));
    bar->setSingleStep(std::max(1, char_width_));
    bar->setValue(offset_);
  }
}

// Does not move the editor; that is left to the caller.
void QVTGrid::ScrollRowsTo(int first_row) {
  const int count = GetItemCount();
  first_row = std::clamp(first_row, 0, std::max(0, count - rows_per_page_));
  if (first_row == first_row_) return;
  first_row_ = first_row;
  SyncScrollBars();
  viewport()->update();
}

void QVTGrid::ScrollPixelsTo(int offset) {
  offset = std::clamp(offset, 0, std::max(0, GetTotalWidth() - data_area_.width()));
  if (offset == offset_) return;
  offset_ = offset;
  header_->SetOffset(offset_);
  SyncScrollBars();
  viewport()->update();
}

// A page sideways is the average column width; the bar's own page step is the area's
// width, which sizes its thumb.
void QVTGrid::OnHorizontalAction(int action) {
  const int columns = GetColumnCount();
  if (columns == 0) return;
  const int page = GetTotalWidth() / columns;
  QScrollBar* bar = horizontalScrollBar();
  // Qt sends actionTriggered before the value changes, so value() is still the old position and
  // setting the slider position here replaces the bar's own page step. Four columns 600 wide in
  // total move by 150.
  if (action == QAbstractSlider::SliderPageStepAdd) bar->setSliderPosition(bar->value() + page);
  if (action == QAbstractSlider::SliderPageStepSub) bar->setSliderPosition(bar->value() - page);
}

// With first_row_ 5 and rows of 20, row 7 starts at y 40. Rows above the first get a negative y,
// and nothing is cut to the visible area.
QRect QVTGrid::CellRect(int column, int row) const {
  return QRect(header_->ColumnLeft(column) - offset_, (row - first_row_) * row_height_,
               GetColumnWidth(column), row_height_);
}

void QVTGrid::RedrawRow(int row) {
  // The row just after the full page is let through because part of it may show: with first row 10
  // and 9 per page, rows 10 to 19 are redrawn.
  if (row < first_row_ || row > first_row_ + rows_per_page_) return;
  viewport()->update(QRect(0, (row - first_row_) * row_height_, viewport()->width(), row_height_));
}

void QVTGrid::OnHeaderNotify(int code) {
  if (code != GridHeader::kNotifyColumnsChanged) return;
  // The layout comes first, so the editor is refreshed with the new widths and a corrected offset.
  RecalcLayout();
  RefreshEdit(true);
}

void QVTGrid::Notify(int code) {
  // When the parent is no MessageTarget the code is dropped silently.
  if (auto* owner = dynamic_cast<qvtwin::MessageTarget*>(parentWidget()))
    qvtwin::SendMessage(owner->Id(), qvtwin::kWmNotify, static_cast<std::uintptr_t>(control_id_),
                        code);
}

std::intptr_t QVTGrid::OnMessage(std::uint32_t message, std::uintptr_t wparam,
                                 std::intptr_t lparam) {
  if (message == qvtwin::kWmNotify && wparam == 1001 && lparam == kGridNotifyActivate) {
    Activate();
    return 1;
  }
  return 0;
}

void QVTGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  RecalcLayout();
  // Placed after the layout, which may have changed the offset or the first row.
  if (editing_) PlaceEditor();
}
