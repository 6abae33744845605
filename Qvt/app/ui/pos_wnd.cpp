// The line-item window: rows painted from the published lines, keys, scroll bar, paste
// and the in-place editor of text lines.
#include "Qvt/app/ui/pos_wnd.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/window_rect.h"
#include "platform/window/gui_thread.h"
#include "platform/window/text.h"

namespace {

constexpr const char* kCaptionSuffix = " - Positionen";
constexpr int kTextMargin = 4;
// Lowest value of the scroll bar, whose values are line numbers counted from 1.
constexpr int kLeftLines = 1;

QString KeyText(const PosLine& line) { return line.IsText() ? QString() : qvtwin::ToQString(line.Key()); }

}  // namespace

// The twelve rows; paints what the window took over from the view.
class PosRowsWidget final : public QWidget {
 public:
  explicit PosRowsWidget(QVTPosWnd& window, QWidget* parent) : QWidget(parent), window_(window) {
    setMinimumHeight(poslines::kRowCount * poswnd::kRowHeight);
    // A click on the rows must not take the keyboard from the window or its editor.
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const PosLineSnapshot& shown = window_.Shown();
    for (int r = 0; r < static_cast<int>(shown.rows.size()); ++r) {
      const QRect row(0, r * poswnd::kRowHeight, width(), poswnd::kRowHeight);
      // currentRow counts from 1 and r from 0, so a currentRow of 0 highlights nothing.
      if (r + 1 == shown.currentRow) painter.fillRect(row, palette().alternateBase());
      painter.setPen(palette().mid().color());
      painter.drawLine(row.bottomLeft(), row.bottomRight());
      const std::optional<PosLine>& line = shown.rows[static_cast<std::size_t>(r)];
      if (!line) continue;
      painter.setPen(palette().text().color());
      QFont font = painter.font();
      font.setItalic(line->IsText());
      painter.setFont(font);
      // A layout without columns falls back to the fixed key column with the text beside it.
      if (window_.columns_.empty()) {
        PaintKeyAndText(painter, row, *line);
        continue;
      }
      if (line->IsText()) {
        PaintCell(painter, row, window_.textColumn_, line->Text());
        continue;
      }
      // Stops at the shorter of the two lists: a line may carry more fields than the layout has
      // columns, or fewer.
      for (std::size_t f = 0; f < window_.columns_.size() && f < line->fields.size(); ++f)
        PaintCell(painter, row, window_.columns_[f], line->fields[f]);
    }
  }

  // In line mode a click makes the line under it current, a double click also takes it
  // up for editing (Enter).
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) window_.OnRowClicked(event->position().toPoint(), false);
    QWidget::mousePressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) window_.OnRowClicked(event->position().toPoint(), true);
    QWidget::mouseDoubleClickEvent(event);
  }

 private:
  static void PaintCell(QPainter& painter, const QRect& row, const QVTPosWnd::Column& column, const std::string& text) {
    const QRect cell(column.left + kTextMargin, row.top(), std::max(0, column.width - kTextMargin), row.height());
    painter.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, qvtwin::ToQString(text));
  }
  void PaintKeyAndText(QPainter& painter, const QRect& row, const PosLine& line) {
    // Moves the right edge from width() - 1 to kKeyColumn - 1, so the key ends where the text
    // begins.
    const QRect keyRect = row.adjusted(kTextMargin, 0, poswnd::kKeyColumn - width(), 0);
    const QRect textRect = row.adjusted(poswnd::kKeyColumn, 0, -kTextMargin, 0);
    painter.drawText(keyRect, Qt::AlignVCenter | Qt::AlignLeft, KeyText(line));
    QString text = qvtwin::ToQString(line.Text());
    // Field 0 is the key's place and field 1 the text's, so what is appended starts at index 2; a
    // text line gets nothing appended.
    for (std::size_t f = 2; !line.IsText() && f < line.fields.size(); ++f)
      text += QStringLiteral("   ") + qvtwin::ToQString(line.fields[f]);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
  }

  QVTPosWnd& window_;
};

// Above the rows: the texts of the line system data and line header groups (as the
// worker last published them) and under them the column titles.
class PosTitleWidget final : public QWidget {
 public:
  // Reads the window's columns at once to fix its height, so they must be filled before this
  // widget is made. Without any title the title row takes no height.
  PosTitleWidget(QVTPosWnd& window, int boxHeight, QWidget* parent)
      : QWidget(parent), window_(window), boxHeight_(boxHeight) {
    const bool titled = std::any_of(window.Columns().begin(), window.Columns().end(),
                                    [](const QVTPosWnd::Column& column) { return !column.title.isEmpty(); });
    titleHeight_ = titled ? poswnd::kRowHeight : 0;
    setFixedHeight(boxHeight_ + titleHeight_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int dpiX = std::max(1, logicalDpiX());
    const int dpiY = std::max(1, logicalDpiY());
    for (const PosLineHeadItem& item : window_.Shown().head) {
      const QRect place(MaskUnitsToPixels(item.left, dpiX) + kTextMargin, MaskUnitsToPixels(item.top, dpiY),
                        std::max(MaskUnitsToPixels(item.width, dpiX), 1), poswnd::kRowHeight);
      painter.drawText(place, Qt::AlignVCenter | Qt::AlignLeft, qvtwin::ToQString(item.text));
    }
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    for (const QVTPosWnd::Column& column : window_.Columns())
      painter.drawText(QRect(column.left + kTextMargin, boxHeight_, std::max(0, column.width - kTextMargin), titleHeight_),
                       Qt::AlignVCenter | Qt::AlignLeft, column.title);
  }

 private:
  QVTPosWnd& window_;
  int boxHeight_;
  int titleHeight_ = 0;
};

// Builds the window in an order that matters: the columns before the title widget that measures
// them, and all child widgets before the first Refresh, which uses them. shared_ keeps the view
// alive for the reference view_.
QVTPosWnd::QVTPosWnd(std::shared_ptr<PosLineView> view, const QString& caption, const PosLineLayout& layout,
                     QWidget* parent)
    : QMdiSubWindow(parent), shared_(std::move(view)), view_(*shared_) {
  setWindowTitle(caption);
  const int dpi = std::max(1, logicalDpiX());
  auto pixels = [dpi](const PosLineColumn& column) {
    return Column{qvtwin::ToQString(column.title), MaskUnitsToPixels(column.left, dpi), MaskUnitsToPixels(column.width, dpi)};
  };
  bool titled = false;
  for (const PosLineColumn& column : layout.columns) {
    columns_.push_back(pixels(column));
    titled = titled || !column.title.empty();
  }
  textColumn_ = pixels(layout.text);
  auto* body = new QWidget(this);
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  rows_ = new PosRowsWidget(*this, body);
  scroll_ = new QScrollBar(Qt::Vertical, body);
  const int boxHeight = layout.boxHeight > 0 ? MaskUnitsToPixels(layout.boxHeight, std::max(1, logicalDpiY())) : 0;
  if (titled || boxHeight > 0) {
    titles_ = new PosTitleWidget(*this, boxHeight, body);
    grid->addWidget(titles_, 0, 0);
  }
  grid->addWidget(rows_, 1, 0);
  grid->addWidget(scroll_, 1, 1);
  grid->setColumnStretch(0, 1);
  setWidget(body);
  setFocusPolicy(Qt::StrongFocus);
  // A child of the rows, so PlaceEditor can give its position in row coordinates.
  editor_ = new QLineEdit(rows_);
  editor_->hide();
  // textEdited is not emitted by setText, so the value PlaceEditor fills in is not reported back
  // as the user's typing.
  QObject::connect(editor_, &QLineEdit::textEdited, editor_, [this](const QString& text) {
    if (text_) text_(qvtwin::FromQString(text));
  });
  QObject::connect(scroll_, &QScrollBar::actionTriggered, this, [this](int action) { OnScrollAction(action); });
  // PlaceEditor withholds the focus while another window of the area is active; this makes up for
  // it once the line items are activated.
  QObject::connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
    if ((now & Qt::WindowActive) != 0 && editor_->isVisible()) editor_->setFocus();
  });
  editor_->installEventFilter(this);
  // A refresh queued by the worker may arrive after the window closed: it finds the
  // window through the guard, which the destructor clears (both on the GUI thread).
  view_.SetNotify([guard = guard_] {
    // The notification can come from the worker's thread, while Refresh touches widgets and may
    // run on the GUI thread only.
    qvtwin::PostToGuiThread([guard] {
      if (guard->window != nullptr) guard->window->Refresh();
    });
  });
  // Comes after SetNotify so that nothing is missed: lines published earlier are in this snapshot,
  // later ones post their own refresh.
  Refresh();
}

// Removing the notification stops new posts; the cleared guard then turns those still queued into
// no-ops.
QVTPosWnd::~QVTPosWnd() {
  view_.SetNotify({});
  guard_->window = nullptr;
}

// The new window belongs to the area and is deleted when it closes, so the returned pointer must
// not be used after that.
QVTPosWnd* QVTPosWnd::CreatePosWindow(QMdiArea& area, QMdiSubWindow& maskWindow, std::shared_ptr<PosLineView> view,
                                      const PosLineLayout& layout) {
  auto* window = new QVTPosWnd(std::move(view), maskWindow.windowTitle() + QString::fromLatin1(kCaptionSuffix), layout);
  window->setAttribute(Qt::WA_DeleteOnClose);
  area.addSubWindow(window);
  int width = std::max(maskWindow.width(), 480);
  // Widens the window until each column fits with 40 pixels to spare: a column at 600 that is 100
  // wide asks for 740.
  for (const Column& column : window->columns_) width = std::max(width, column.left + column.width + 40);
  const int titles = window->titles_ != nullptr ? window->titles_->height() : 0;
  window->resize(width, poslines::kRowCount * poswnd::kRowHeight + titles + 40);
  // Beside the mask window when the area has room there, else under it, else as far
  // right as the area allows.
  const QRect mask = maskWindow.geometry();
  const QSize room = area.viewport() != nullptr ? area.viewport()->size() : area.size();
  QPoint at(mask.right() + 1, mask.top());
  // Example: in an area of 1000 by 600 with a mask of 500 by 300 at the origin, a window of 600 by
  // 280 would end at 1100, so it goes to (0, 300). Were it 320 high, it would not fit below either
  // and would go to x 400, over part of the mask.
  if (at.x() + window->width() > room.width()) {
    if (mask.bottom() + 1 + window->height() <= room.height()) {
      at = QPoint(mask.left(), mask.bottom() + 1);
    } else {
      at.setX(std::max(0, room.width() - window->width()));
    }
  }
  window->move(at);
  window->show();
  // Showing the new window may activate it; the user is still working in the mask, so that one is
  // made active again.
  area.setActiveSubWindow(&maskWindow);
  return window;
}

QWidget* QVTPosWnd::Rows() const { return rows_; }

QWidget* QVTPosWnd::Titles() const { return titles_; }

// Null stands for "nothing is being edited", so callers need no look at the mode.
QLineEdit* QVTPosWnd::InPlaceEditor() const { return editor_->isVisible() ? editor_ : nullptr; }

// Replaces the snapshot first, because the scroll bar, the editor and both painting widgets take
// their state from shown_ alone. Runs on the GUI thread.
void QVTPosWnd::Refresh() {
  shown_ = view_.Snapshot();
  // While this is set OnScrollAction does nothing, so moving the bar to the published line is not
  // taken for a wish of the user.
  updatingScroll_ = true;
  // The upper end is one past the last line, since the current position may stand there: 135 lines
  // give 1 to 136.
  scroll_->setRange(kLeftLines, shown_.count + 1);
  scroll_->setPageStep(poslines::kRowCount);
  // The current line's number: with firstLine 5 and currentRow 3 it is 7.
  scroll_->setValue(shown_.firstLine + shown_.currentRow - 1);
  updatingScroll_ = false;
  PlaceEditor();
  rows_->update();
  if (titles_ != nullptr) titles_->update();
}

// Where the editor goes for a field. Without layout columns, field 0 has the key column and any
// other field the rest of the width.
QVTPosWnd::Column QVTPosWnd::ColumnOf(std::size_t field, bool textLine) const {
  if (columns_.empty()) {
    if (field == 0) return {{}, 0, poswnd::kKeyColumn};
    return {{}, poswnd::kKeyColumn, std::max(0, rows_->width() - poswnd::kKeyColumn)};
  }
  if (textLine) return textColumn_;
  // A field beyond the last column shares the last one. The list is not empty here, so the
  // subtraction cannot wrap.
  return columns_[std::min(field, columns_.size() - 1)];
}

// Lays the editor over the current row, or hides it when no line is being edited. Its text is
// filled only when it moves to another target, so it can be called on each refresh.
void QVTPosWnd::PlaceEditor() {
  const bool lineMode = shown_.mode == verwmode::kLines || shown_.mode == verwmode::kLineField ||
                        shown_.mode == verwmode::kTextLine;
  // The range check on currentRow also protects the row lookup below.
  if (!lineMode || shown_.currentRow < 1 || shown_.currentRow > static_cast<int>(shown_.rows.size())) {
    editor_->hide();
    editing_ = {};
    return;
  }
  const std::optional<PosLine>& line = shown_.rows[static_cast<std::size_t>(shown_.currentRow - 1)];
  const bool textLine = shown_.mode == verwmode::kTextLine;
  const std::size_t field = textLine ? 1 : shown_.field;
  const Column column = ColumnOf(field, textLine);
  editor_->setGeometry(column.left, (shown_.currentRow - 1) * poswnd::kRowHeight, std::max(column.width, 40),
                       poswnd::kRowHeight);
  const Editing now{shown_.firstLine + shown_.currentRow - 1, field, shown_.mode};
  // A refresh can arrive while the user types; filling the editor again for the same target would
  // overwrite the input and move the cursor.
  if (!editor_->isVisible() || now != editing_) {
    // A line mode shows a text line's "t" as no key.
    const bool textKey = field == 0 && line && line->IsText() && !textLine;
    // Empty when the row holds no line yet, as after the last one, or when the line has no such
    // field.
    const std::string value = line && field < line->fields.size() && !textKey ? line->fields[field] : std::string();
    editor_->setText(qvtwin::ToQString(value));
    editing_ = now;
  }
  // Shown only after the filling, because the test above takes a hidden editor as one that needs
  // its text.
  editor_->show();
  // The mask window stays active until the line items take the focus.
  if (mdiArea() == nullptr || mdiArea()->activeSubWindow() == this) editor_->setFocus();
}

// Answers the row from 1, or 0 for none. With rows 20 high, y 45 gives 45 / 20 + 1 = 3. A negative
// y has to be refused first, since the division would round -5 / 20 to 0 and name row 1.
int QVTPosWnd::RowAt(const QPoint& point) const {
  if (point.x() < 0 || point.x() >= rows_->width() || point.y() < 0) return 0;
  const int row = point.y() / poswnd::kRowHeight + 1;
  return row <= poslines::kRowCount ? row : 0;
}

int QVTPosWnd::LineAt(const QPoint& point) const {
  const int row = RowAt(point);
  if (row == 0) return 0;
  const int line = shown_.firstLine + row - 1;
  // Rows beyond the lines show nothing and name no line.
  return line >= 1 && line <= shown_.count ? line : 0;
}

bool QVTPosWnd::EditCommandEnabled(int code) const {
  switch (code) {
    case poswnd::kCanCopy:
    case poswnd::kCanCut:
      return InPlaceEditor() != nullptr && editor_->hasSelectedText();
    // Depends on the clipboard alone, not on the editor, because text of several lines is pasted
    // without it.
    case poswnd::kCanPaste: {
      const QMimeData* data = QApplication::clipboard()->mimeData();
      return data != nullptr && data->hasText();
    }
    default:
      return false;
  }
}

// A line break "\r\n" decides the way: such text goes whole to the paste_ callback, other text
// into the visible editor. With no editor open, single-line text is dropped.
void QVTPosWnd::Paste() {
  const QString text = QApplication::clipboard()->text();
  if (text.isEmpty()) return;
  if (text.contains(QStringLiteral("\r\n"))) {
    if (paste_) paste_(qvtwin::FromQString(text));
    return;
  }
  if (QLineEdit* editor = InPlaceEditor()) {
    editor->insert(text);
    // Hands on the editor's whole text, not just the inserted piece, as the typing callback does.
    if (text_) text_(qvtwin::FromQString(editor->text()));
  }
}

// The flag must be set before close(), which runs closeEvent at once; it keeps that from sending
// Escape.
void QVTPosWnd::CloseForGood() {
  closingForGood_ = true;
  close();
}

// When the user closes the window during line editing, Escape is sent first so that the editing
// side learns of it. The range test relies on the order of the verwmode values.
void QVTPosWnd::closeEvent(QCloseEvent* event) {
  if (!closingForGood_ && shown_.mode >= verwmode::kLines && shown_.mode <= verwmode::kReserved) Send(verwcmd::kEscape);
  QMdiSubWindow::closeEvent(event);
}

// Index of the column under the point, or -1 in a gap or without a layout. The left edge belongs
// to the column, the right edge to what follows.
int QVTPosWnd::ColumnAt(const QPoint& point) const {
  for (std::size_t c = 0; c < columns_.size(); ++c)
    if (point.x() >= columns_[c].left && point.x() < columns_[c].left + columns_[c].width) return static_cast<int>(c);
  return -1;
}

// What a click does depends on the mode: while a field is keyed it may only change the field
// within the current row, in line mode it picks a line, and in other modes it is ignored.
void QVTPosWnd::OnRowClicked(const QPoint& point, bool twice) {
  if (shown_.mode == verwmode::kLineField) {
    // A field of the line being keyed (not its key) takes the editing there.
    const int column = ColumnAt(point);
    // The test column > 0 rules out the key and also -1, which the cast would turn into a huge
    // index.
    if (RowAt(point) == shown_.currentRow && column > 0 && static_cast<std::size_t>(column) != shown_.field && field_)
      field_(column);
    return;
  }
  if (shown_.mode != verwmode::kLines) return;
  const int line = LineAt(point);
  if (line == 0) return;
  // The line is picked before Enter is sent, so Enter acts on the line that was double-clicked.
  if (goto_) goto_(line);
  if (twice) Send(verwcmd::kEnter);
}

void QVTPosWnd::Send(int command) {
  if (commands_) commands_(command);
}

// Translates the bar's steps into the commands the arrow and page keys send. The bar is set to the
// resulting line by the next Refresh.
void QVTPosWnd::OnScrollAction(int action) {
  // Outside line mode the bar only scrolls: the lines move only where the user picks one.
  if (updatingScroll_ || shown_.mode != verwmode::kLines) return;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: Send(poslines::kUp); break;
    case QAbstractSlider::SliderSingleStepAdd: Send(poslines::kDown); break;
    case QAbstractSlider::SliderPageStepSub: Send(verwcmd::kPageUp); break;
    case QAbstractSlider::SliderPageStepAdd: Send(verwcmd::kPageDown); break;
    case QAbstractSlider::SliderMove:
      // actionTriggered is emitted before value() follows, so the position dragged to is found in
      // sliderPosition().
      if (goto_) goto_(scroll_->sliderPosition());
      break;
    default: break;
  }
}

// Sees the editor's keys before the editor does. Those listed go to the window's own handling, and
// true keeps them from the editor; the rest, Delete among them, stay with the editor, so there
// Delete erases text instead of removing the line.
bool QVTPosWnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    // Insert has no use in the editor: it inserts a line, as outside it.
    if (key->matches(QKeySequence::Paste) || code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Tab ||
        code == Qt::Key_Backtab || code == Qt::Key_Escape || code == Qt::Key_Insert) {
      keyPressEvent(key);
      return true;
    }
    return false;
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

// Turns keys into commands, whether they come from the window itself or through eventFilter. The
// paste shortcut is tested first, since it is a key combination rather than a single key code.
void QVTPosWnd::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up: Send(poslines::kUp); break;
    case Qt::Key_Down: Send(poslines::kDown); break;
    case Qt::Key_PageUp: Send(verwcmd::kPageUp); break;
    case Qt::Key_PageDown: Send(verwcmd::kPageDown); break;
    case Qt::Key_Insert: Send(poslines::kInsert); break;
    case Qt::Key_Delete: Send(poslines::kRemove); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Send(verwcmd::kEnter); break;
    case Qt::Key_Tab: Send(verwcmd::kTab); break;
    case Qt::Key_Backtab:
      // Back from the first text line has nowhere to go.
      if (!(shown_.mode == verwmode::kTextLine && shown_.firstLine + shown_.currentRow - 1 <= 1)) Send(verwcmd::kBackTab);
      break;
    case Qt::Key_Escape: Send(verwcmd::kEscape); break;
    // Returns without accepting, so the base class decides whether an unknown key travels on.
    default: QMdiSubWindow::keyPressEvent(event); return;
  }
  event->accept();
}
