// The line-item window: rows painted from the published lines, keys, scroll bar, paste
// and the in-place editor of text lines.
#include "Qvt/windows/app/pos_wnd.h"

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
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QStyle>
#include <QTimer>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/line_groups.h"
#include "Qvt/windows/app/field_button.h"
#include "Qvt/windows/app/field_codes.h"
#include "Qvt/windows/app/field_combo.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/field_site.h"
#include "Qvt/frames/client_wnd.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/frames/window_rect.h"
#include "Qvt/keys/app_key_filter.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/key_filter.h"
#include "Qvt/keys/key_slots.h"
#include "Qvt/qvt_app.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"
#include "platform/draw/dc.h"
#include "platform/window/gui_thread.h"
#include "platform/window/keys.h"
#include "platform/window/painter_dc.h"
#include "platform/window/text.h"

namespace {

constexpr const char* kCaptionSuffix = " - Positionen";
constexpr int kTextMargin = 4;
constexpr int kLeftLines = 1;
// The mask's mapping: thousandths of an inch, y up.
constexpr int kLineMapMode = qvtdraw::kMmHiEnglish;
// The command that takes back a text line's text in text mode (F11).
constexpr int kTakeBackText = 181;

QString KeyText(const PosLine& line) { return line.IsText() ? QString() : qvtwin::ToQString(line.Key()); }

// Where the mask window's function-key bar begins, in its area's coordinates; the
// window's lower edge when it shows no bar.
int KeyBarTop(QMdiSubWindow& maskWindow) {
  auto* client = dynamic_cast<QVTClientWnd*>(&maskWindow);
  QWidget* bar = client != nullptr ? client->FKeys() : nullptr;
  if (bar == nullptr || bar->isHidden()) return maskWindow.geometry().bottom() + 1;
  return maskWindow.mapToParent(bar->mapTo(&maskWindow, QPoint(0, 0))).y();
}

}  // namespace

// What the control in place sees of the window: its rectangle at the current row, the
// window's commands for its function keys, and an owner that lets the user edit every
// item the window puts a control on (the worker decides what a field takes).
class LineControlSite final : public BasicFieldSite, public FieldOwner {
 public:
  explicit LineControlSite(QVTPosWnd& window) : window_(window) {}
  QRect DeviceRect(const CRect& logical) const override { return window_.ItemRect(logical); }
  std::intptr_t KeyCommand(int /*key*/, int command) override {
    window_.OnControlKey(command);
    return 1;
  }
  bool MayEdit(CPrintItem& /*item*/) override { return true; }

 private:
  QVTPosWnd& window_;
};

// The line window as a client window of the key filter, which runs every key pressed in
// it before the frame's accelerators (F6 there moves between panes, F1 is help): its keys
// are those of the mask window, whose function-key bar shows the line modes' keys, and in
// text mode F11 takes back the text. A key's command goes the way of the window's own
// keys, through the text mode first. The window is never busy for the filter: what is
// typed goes to the worker as it is typed, and the keys must queue behind it, not be
// swallowed.
class LineWindowKeys final : public FunctionKeyHost {
 public:
  explicit LineWindowKeys(QVTPosWnd& window) : window_(window) {}
  const KeyTable& Keys() const override {
    const QMdiSubWindow* mask = window_.maskWindow_;
    const FunctionKeyHost* host = nullptr;
    if (mask != nullptr) host = FindKeyHost(mask->widget() != nullptr ? mask->widget() : mask);
    keys_ = host != nullptr && host != this ? host->Keys() : GlobalKeyTable();
    if (window_.InTextMode()) keys_[static_cast<std::size_t>(MapKeyToCommand(kVkF11, false, false))] = GetFKeyDef(kTakeBackText);
    return keys_;
  }
  bool IsBusy() const override { return false; }
  void SendKeyCommand(int /*virtualKey*/, int command) override { window_.OnControlKey(command); }
  QWidget* FocusControlWidget() const override { return window_.LineControl(); }

 private:
  static constexpr int kVkF11 = qvtwin::kVkF1 + 10;
  QVTPosWnd& window_;
  mutable KeyTable keys_{};
};

// The sheet of titles and rows, scrolled sideways when the window is narrower than the
// columns. It never takes the focus and leaves the keys to the window: the arrows and
// page keys move the lines, not the sheet.
class PosColumnsArea final : public QScrollArea {
 public:
  explicit PosColumnsArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The window's own bar moves the lines; where the area leaves less height than the
    // rows take, the sheet follows the row being keyed without a second bar.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

// The twelve rows; paints what the window took over from the view.
class PosRowsWidget final : public QWidget {
 public:
  explicit PosRowsWidget(QVTPosWnd& window, QWidget* parent) : QWidget(parent), window_(window) {
    setMinimumHeight(poslines::kRowCount * window.RowHeight());
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (window_.DrawsGroups()) {
      window_.PaintGroups(painter);
      return;
    }
    const PosLineSnapshot& shown = window_.Shown();
    for (int r = 0; r < static_cast<int>(shown.rows.size()); ++r) {
      const QRect row(0, r * poswnd::kRowHeight, width(), poswnd::kRowHeight);
      if (r + 1 == shown.currentRow) painter.fillRect(row, palette().alternateBase());
      painter.setPen(palette().mid().color());
      painter.drawLine(row.bottomLeft(), row.bottomRight());
      const std::optional<PosLine>& line = shown.rows[static_cast<std::size_t>(r)];
      if (!line) continue;
      painter.setPen(palette().text().color());
      QFont font = painter.font();
      font.setItalic(line->IsText());
      painter.setFont(font);
      if (window_.columns_.empty()) {
        PaintKeyAndText(painter, row, *line);
        continue;
      }
      if (line->IsText()) {
        PaintCell(painter, row, window_.textColumn_, line->Text());
        continue;
      }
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
    const QRect keyRect = row.adjusted(kTextMargin, 0, poswnd::kKeyColumn - width(), 0);
    const QRect textRect = row.adjusted(poswnd::kKeyColumn, 0, -kTextMargin, 0);
    painter.drawText(keyRect, Qt::AlignVCenter | Qt::AlignLeft, KeyText(line));
    QString text = qvtwin::ToQString(line.Text());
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
  PosTitleWidget(QVTPosWnd& window, int boxHeight, QWidget* parent)
      : QWidget(parent), window_(window), boxHeight_(boxHeight) {
    const bool titled = std::any_of(window.Columns().begin(), window.Columns().end(),
                                    [](const QVTPosWnd::Column& column) { return !column.title.isEmpty(); });
    titleHeight_ = titled && !window.DrawsGroups() ? poswnd::kRowHeight : 0;
    setFixedHeight(boxHeight_ + titleHeight_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (window_.DrawsGroups()) {
      window_.PaintHead(painter);
      return;
    }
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
  if (layout.groups != nullptr && layout.groups->line != nullptr) {
    groups_ = layout.groups;
    controlLine_ = CopyPosGroup(*groups_->line);
    CopyControlFunctions(*groups_->line, *controlLine_);
    if (groups_->text != nullptr) {
      controlText_ = CopyPosGroup(*groups_->text);
      CopyControlFunctions(*groups_->text, *controlText_);
    }
    const int dpiY = std::max(1, logicalDpiY());
    rowHeight_ = std::max(MaskUnitsToPixels(layout.rowHeight, dpiY), 1);
    headHeight_ = MaskUnitsToPixels(layout.headHeight, dpiY);
  }
  site_ = std::make_unique<LineControlSite>(*this);
  keys_ = std::make_unique<LineWindowKeys>(*this);
  AttachKeyHost(*this, keys_.get());
  auto* body = new QWidget(this);
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // Titles and rows lie on one sheet as wide as the columns; the window may be narrower
  // than the sheet (it stays inside the frame's area) and then scrolls it sideways.
  area_ = new PosColumnsArea(body);
  auto* sheet = new QWidget;
  auto* stack = new QVBoxLayout(sheet);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  rows_ = new PosRowsWidget(*this, sheet);
  scroll_ = new QScrollBar(Qt::Vertical, body);
  const int boxHeight = groups_ != nullptr ? headHeight_
                        : layout.boxHeight > 0 ? MaskUnitsToPixels(layout.boxHeight, std::max(1, logicalDpiY()))
                                               : 0;
  if ((titled && groups_ == nullptr) || boxHeight > 0) {
    titles_ = new PosTitleWidget(*this, boxHeight, sheet);
    stack->addWidget(titles_);
  }
  stack->addWidget(rows_, 1);
  sheet->setMinimumWidth(SheetWidth(layout));
  area_->setWidget(sheet);
  grid->addWidget(area_, 0, 0);
  grid->addWidget(scroll_, 0, 1);
  grid->setColumnStretch(0, 1);
  setWidget(body);
  setFocusPolicy(Qt::StrongFocus);
  editor_ = new QLineEdit(rows_);
  editor_->hide();
  QObject::connect(editor_, &QLineEdit::textEdited, editor_, [this](const QString& text) {
    if (text_) text_(qvtwin::FromQString(text));
  });
  QObject::connect(scroll_, &QScrollBar::actionTriggered, this, [this](int action) { OnScrollAction(action); });
  QObject::connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
    if ((now & Qt::WindowActive) != 0 && editor_->isVisible()) editor_->setFocus();
  });
  // The most recently activated window leads the "Fenster" menu.
  QObject::connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
    if (CQVTApp* app = WindowListOwner()) app->AddWindow(this);
  });
  editor_->installEventFilter(this);
  // A refresh queued by the worker may arrive after the window closed: it finds the
  // window through the guard, which the destructor clears (both on the GUI thread).
  view_.SetNotify([guard = guard_] {
    qvtwin::PostToGuiThread([guard] {
      if (guard->window != nullptr) guard->window->Refresh();
    });
  });
  Refresh();
}

QVTPosWnd::~QVTPosWnd() {
  if (CQVTApp* app = WindowListOwner()) app->RemoveWindow(this);
  AttachKeyHost(*this, nullptr);
  view_.SetNotify({});
  guard_->window = nullptr;
  RemoveControl();
}

QVTPosWnd* QVTPosWnd::CreatePosWindow(QMdiArea& area, QMdiSubWindow& maskWindow, std::shared_ptr<PosLineView> view,
                                      const PosLineLayout& layout) {
  auto* window = new QVTPosWnd(std::move(view), maskWindow.windowTitle() + QString::fromLatin1(kCaptionSuffix), layout);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->maskWindow_ = &maskWindow;
  area.addSubWindow(window);
  const QSize room = area.viewport() != nullptr ? area.viewport()->size() : area.size();
  const QRect mask = maskWindow.geometry();
  // What the window would take: the sheet's width and all rows, with the window's frame
  // and scroll bar around them.
  const int frameWidth =
      2 * window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window) + window->scroll_->sizeHint().width();
  const int titles = window->titles_ != nullptr ? window->titles_->height() : 0;
  const int wantedWidth = std::max({mask.width(), 480, window->area_->widget()->minimumWidth() + frameWidth + 4});
  const int wantedHeight = poslines::kRowCount * window->rowHeight_ + titles + 40;
  // The least height that still shows the titles and a few rows.
  const int leastHeight = std::min(wantedHeight, titles + 4 * window->rowHeight_ + 40);
  const int width = std::min(wantedWidth, room.width());
  int height = std::min(wantedHeight, room.height());
  QPoint at;
  if (mask.right() + 1 + width <= room.width()) {
    // Beside the mask window.
    at = QPoint(mask.right() + 1, std::clamp(mask.top(), 0, std::max(0, room.height() - height)));
  } else if (room.height() - (mask.bottom() + 1) >= leastHeight) {
    // Under it, as high as the room there allows.
    height = std::min(height, room.height() - (mask.bottom() + 1));
    at = QPoint(std::clamp(mask.left(), 0, std::max(0, room.width() - width)), mask.bottom() + 1);
  } else {
    // Over the mask window's upper part: its function-key bar at the bottom stays clear
    // where the area leaves the least height above it.
    const int keyBar = KeyBarTop(maskWindow);
    if (keyBar >= leastHeight) height = std::min(height, keyBar);
    at = QPoint(std::max(0, room.width() - width), std::max(0, std::min(mask.top(), room.height() - height)));
    if (keyBar >= leastHeight && at.y() + height > keyBar) at.setY(std::max(0, keyBar - height));
  }
  window->setGeometry(QRect(at, QSize(width, height)));
  window->show();
  if (CQVTApp* app = WindowListOwner()) app->AddWindow(window);
  area.setActiveSubWindow(&maskWindow);
  return window;
}

CString QVTPosWnd::Title() const { return qvtwin::FromQString(windowTitle()); }

void QVTPosWnd::BringToTop() {
  if (QMdiArea* area = mdiArea())
    area->setActiveSubWindow(this);
  else
    raise();
}

int QVTPosWnd::SheetWidth(const PosLineLayout& layout) const {
  int width = 0;
  for (const Column& column : columns_) width = std::max(width, column.left + column.width);
  if (!columns_.empty()) width = std::max(width, textColumn_.left + textColumn_.width);
  if (groups_ != nullptr) {
    const int dpiX = std::max(1, logicalDpiX());
    width = std::max(width, MaskUnitsToPixels(groups_->keyShift + layout.width, dpiX));
  }
  return width > 0 ? width + kTextMargin : 0;
}

QScrollArea* QVTPosWnd::ColumnsArea() const { return area_; }

void QVTPosWnd::ScrollIntoView(const QWidget& widget) {
  // By the widget's whole rectangle: the scroll area's own search would look only at an
  // editor's cursor, at its left end.
  const QRect place(widget.mapTo(area_->widget(), QPoint(0, 0)), widget.size());
  const auto follow = [](QScrollBar& bar, int from, int to, int shown, int margin) {
    if (to + margin > bar.value() + shown) bar.setValue(to + margin - shown + 1);
    if (from - margin < bar.value()) bar.setValue(from - margin);
  };
  follow(*area_->horizontalScrollBar(), place.left(), place.right(), area_->viewport()->width(), 8 * kTextMargin);
  follow(*area_->verticalScrollBar(), place.top(), place.bottom(), area_->viewport()->height(), 0);
}

QWidget* QVTPosWnd::Rows() const { return rows_; }

QWidget* QVTPosWnd::Titles() const { return titles_; }

QLineEdit* QVTPosWnd::InPlaceEditor() const {
  if (auto* edit = dynamic_cast<QLineEdit*>(control_)) return edit;
  if (auto* combo = dynamic_cast<QComboBox*>(control_)) return combo->lineEdit();
  if (control_ != nullptr) return nullptr;
  return editor_->isVisible() ? editor_ : nullptr;
}

void QVTPosWnd::Refresh() {
  shown_ = view_.Snapshot();
  updatingScroll_ = true;
  scroll_->setRange(kLeftLines, shown_.count + 1);
  scroll_->setPageStep(poslines::kRowCount);
  scroll_->setValue(shown_.firstLine + shown_.currentRow - 1);
  updatingScroll_ = false;
  PlaceEditor();
  rows_->update();
  if (titles_ != nullptr) titles_->update();
}

QVTPosWnd::Column QVTPosWnd::ColumnOf(std::size_t field, bool textLine) const {
  if (columns_.empty()) {
    if (field == 0) return {{}, 0, poswnd::kKeyColumn};
    return {{}, poswnd::kKeyColumn, std::max(0, rows_->width() - poswnd::kKeyColumn)};
  }
  if (textLine) return textColumn_;
  return columns_[std::min(field, columns_.size() - 1)];
}

void QVTPosWnd::PlaceEditor() {
  const bool lineMode = shown_.mode == verwmode::kLines || shown_.mode == verwmode::kLineField ||
                        shown_.mode == verwmode::kTextLine;
  if (!lineMode || shown_.currentRow < 1 || shown_.currentRow > static_cast<int>(shown_.rows.size())) {
    // The keys of the modes without a field (the line menu) are the window's own: the
    // focus stays in it rather than wandering off with the control.
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && isAncestorOf(focus)) setFocus();
    editor_->hide();
    RemoveControl();
    editing_ = {};
    textMode_ = false;
    return;
  }
  const std::optional<PosLine>& line = shown_.rows[static_cast<std::size_t>(shown_.currentRow - 1)];
  const bool textLine = shown_.mode == verwmode::kTextLine;
  // In text mode the field is the text line of a multi-line text being keyed (1 the
  // position text).
  const std::size_t field = textLine ? std::max<std::size_t>(shown_.field, 1) : shown_.field;
  const Editing now{shown_.firstLine + shown_.currentRow - 1, field, shown_.mode, shown_.count};
  const bool fresh = !(editor_->isVisible() || control_ != nullptr) || now != editing_;
  // A move within the multi-line text of the same line keeps the text to take back.
  const bool sameText = textMode_ && textLine && editing_.line == now.line && editing_.mode == now.mode;
  // A line mode shows a text line's "t" as no key.
  const bool textKey = field == 0 && line && line->IsText() && !textLine;
  const std::string value = line && field < line->fields.size() && !textKey ? line->fields[field] : std::string();
  if (fresh) {
    RemoveControl();
    editing_ = now;
    // The control of the item that shows the field in the row's group, where it has one.
    if (groups_ != nullptr) {
      if (textLine && controlText_ != nullptr) {
        const std::size_t more = field - 2;
        MakeControl(*controlText_, field <= 1                             ? groups_->textItem
                                   : more < groups_->moreTextItems.size() ? groups_->moreTextItems[more]
                                                                          : -1);
      } else if (!textLine && field < groups_->columnItems.size()) {
        MakeControl(*controlLine_, groups_->columnItems[field]);
      }
    }
    if (control_ != nullptr) {
      CString text(value);
      controlCall_->SetText(text);
      controlCall_->SetShown(true);
      controlCall_->Unlock();
      if (auto* edit = dynamic_cast<QLineEdit*>(control_)) edit->setText(qvtwin::ToQString(value));
      // What the user types into a combo box's editor (only then: the box sets its text
      // itself when it shows the field).
      if (auto* combo = dynamic_cast<QComboBox*>(control_); combo != nullptr && combo->lineEdit() != nullptr) {
        combo->lineEdit()->installEventFilter(this);
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         [this](const QString& typed) { SendControlText(typed); });
      }
    } else {
      editor_->setText(qvtwin::ToQString(value));
    }
    // Text mode begins with the text the line has in its first text field.
    if (!sameText) {
      const std::string first = line && textLine && line->fields.size() > 1 ? line->fields[1] : std::string();
      savedText_ = qvtwin::ToQString(first);
    }
    textMode_ = textLine;
  }
  if (control_ != nullptr) {
    editor_->hide();
    control_->setGeometry(ItemRect(controlItem_->Frame().GetBounds()));
    control_->show();
  } else {
    const Column column = ColumnOf(field, textLine);
    if (groups_ != nullptr) {
      const QRect band = KeyBand(shown_.currentRow);
      editor_->setGeometry(column.left, band.top(), std::max(column.width, 40), band.height());
    } else {
      editor_->setGeometry(column.left, (shown_.currentRow - 1) * poswnd::kRowHeight, std::max(column.width, 40),
                           poswnd::kRowHeight);
    }
    editor_->show();
  }
  // The mask window stays active until the line items take the focus.
  QWidget* focus = control_ != nullptr ? control_ : editor_;
  // A field the editing moved to is scrolled into view, with a little of its neighbours.
  if (fresh) ScrollIntoView(*focus);
  if ((mdiArea() == nullptr || mdiArea()->activeSubWindow() == this) && !focus->hasFocus()) focus->setFocus();
}

bool QVTPosWnd::MakeControl(CPrintGroup& copy, int index) {
  auto& items = copy.GetItemList();
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return false;
  CPrintItem* item = items[static_cast<std::size_t>(index)].get();
  FieldContext context;
  context.owner = site_.get();
  context.site = site_.get();
  context.program = groups_->program;
  context.mask = groups_->mask;
  // Kinds as the mask window makes them: combo box, button, edit field.
  if (auto* combo = dynamic_cast<CPrintComboBox*>(item)) {
    auto* made = new QVTFieldComboBox(*combo, context, rows_);
    control_ = made;
    controlCall_ = made;
  } else if (auto* button = dynamic_cast<CPrintButton*>(item)) {
    auto* made = new QVTFieldButton(*button, context, rows_);
    // A check box stores its new state into its item; the worker takes it from there.
    QObject::connect(made, &QPushButton::clicked, made, [this, made] {
      QTimer::singleShot(0, made, [this, made] {
        if (!made->IsCheckKind()) return;
        CString value;
        {
          CItemLock hold(made->Item().Lock());
          if (const char* data = made->Item().GetValue().GetData(); data != nullptr) value = data;
        }
        SendControlText(qvtwin::ToQString(value));
      });
    });
    control_ = made;
    controlCall_ = made;
  } else if (auto* edit = dynamic_cast<CPrintEdit*>(item); edit != nullptr && item->GetControlType() != CPrintItem::kInfoBox) {
    auto* made = new QVTFieldEdit(*edit, context, rows_);
    QObject::connect(made, &QLineEdit::textEdited, made, [this](const QString& text) { SendControlText(text); });
    control_ = made;
    controlCall_ = made;
  } else {
    return false;
  }
  controlItem_ = item;
  control_->installEventFilter(this);
  return true;
}

void QVTPosWnd::RemoveControl() {
  if (control_ == nullptr) return;
  // The keyboard stays with the window while the next control is made.
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && (focus == control_ || control_->isAncestorOf(focus)))
    setFocus();
  control_->removeEventFilter(this);
  FieldControl* control = controlCall_;
  control_ = nullptr;
  controlCall_ = nullptr;
  controlItem_ = nullptr;
  site_->ForgetFocusControl(control);
  control->Detach();
}

QWidget* QVTPosWnd::LineControl() const {
  if (control_ != nullptr) return control_;
  return editor_->isVisible() ? editor_ : nullptr;
}

CPrintItem* QVTPosWnd::LineControlItem() const { return controlItem_; }

void QVTPosWnd::SendControlText(const QString& text) {
  const std::string bytes = qvtwin::FromQString(text);
  // The control's item keeps what was typed, so that the control shows it again when it
  // loses the focus.
  if (CPrintData* data = controlItem_ != nullptr ? controlItem_->IsCPrintData() : nullptr) {
    {
      CItemLock hold(data->Lock());
      if (data->GetValue().GetData() != nullptr) data->GetValue().Copy(bytes.c_str());
    }
    data->Format();
  }
  if (text_) text_(bytes);
}

QPoint QVTPosWnd::RowOrigin(int row) const { return {0, (row - 1) * rowHeight_}; }

QRect QVTPosWnd::KeyBand(int row) const {
  const QRect whole(0, (row - 1) * rowHeight_, rows_->width(), rowHeight_);
  if (groups_ == nullptr) return whole;
  // The height of the line's first item that shows a field: a key in front stands level
  // with it.
  const auto& items = groups_->line->GetItemList();
  for (const int index : groups_->columnItems) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) continue;
    const CRect bounds = items[static_cast<std::size_t>(index)]->Frame().GetBounds();
    const int dpiY = std::max(1, logicalDpiY());
    const int y1 = whole.top() - MaskUnitsToPixels(bounds.top, dpiY);
    const int y2 = whole.top() - MaskUnitsToPixels(bounds.bottom, dpiY);
    return QRect(0, std::min(y1, y2), whole.width(), std::max(std::abs(y2 - y1), 1));
  }
  return whole;
}

QRect QVTPosWnd::ItemRect(const CRect& logical) const {
  const int dpiX = std::max(1, logicalDpiX());
  const int dpiY = std::max(1, logicalDpiY());
  const QPoint origin = RowOrigin(std::max(shown_.currentRow, 1)) +
                        QPoint(groups_ != nullptr ? MaskUnitsToPixels(groups_->keyShift, dpiX) : 0, 0);
  const int x1 = origin.x() + MaskUnitsToPixels(logical.left, dpiX);
  const int x2 = origin.x() + MaskUnitsToPixels(logical.right, dpiX);
  const int y1 = origin.y() - MaskUnitsToPixels(logical.top, dpiY);
  const int y2 = origin.y() - MaskUnitsToPixels(logical.bottom, dpiY);
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

namespace {

// Draws group with look with its band's upper edge at origin (pixels).
void DrawGroupAt(QPainter& painter, CPrintGroup& group, const PosGroupLook& look, QPoint origin) {
  if (look.group == group.ID()) ApplyLook(group, look);
  qvtwin::PainterDc dc(painter);
  dc.SetMapMode(kLineMapMode);
  dc.SetViewportOrg({origin.x(), origin.y()});
  GDICache cache(dc, kLineMapMode);
  group.DrawItems(cache, nullptr);
}

}  // namespace

void QVTPosWnd::PaintGroups(QPainter& painter) {
  const int shift = MaskUnitsToPixels(groups_->keyShift, std::max(1, logicalDpiX()));
  for (int r = 0; r < static_cast<int>(shown_.rows.size()); ++r) {
    const QRect row(0, r * rowHeight_, rows_->width(), rowHeight_);
    if (r + 1 == shown_.currentRow) painter.fillRect(row, palette().alternateBase());
    const std::optional<PosLine>& line = shown_.rows[static_cast<std::size_t>(r)];
    if (!line) continue;
    const PosGroupLook* look =
        static_cast<std::size_t>(r) < shown_.looks.size() ? &shown_.looks[static_cast<std::size_t>(r)] : nullptr;
    CPrintGroup* group = nullptr;
    if (look != nullptr && look->group == groups_->line->ID()) group = groups_->line.get();
    if (look != nullptr && groups_->text != nullptr && look->group == groups_->text->ID()) group = groups_->text.get();
    if (group != nullptr) {
      DrawGroupAt(painter, *group, *look, {shift, row.top()});
    } else {
      // A line the worker gave no look (a text line without a text-line group): its text.
      painter.setPen(palette().text().color());
      const Column column = ColumnOf(line->IsText() ? 1 : 0, line->IsText());
      painter.drawText(QRect(column.left + kTextMargin, row.top(), std::max(column.width, 40), row.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, qvtwin::ToQString(line->IsText() ? line->Text() : line->Key()));
    }
    // A line key the group does not show stands in its column in front.
    if (!line->IsText() && !groups_->columnItems.empty() && groups_->columnItems.front() < 0 && !columns_.empty()) {
      painter.setPen(palette().text().color());
      const Column& key = columns_.front();
      const QRect band = KeyBand(r + 1);
      painter.drawText(QRect(key.left + kTextMargin, band.top(), std::max(0, key.width - kTextMargin), band.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, KeyText(*line));
    }
  }
}

void QVTPosWnd::PaintHead(QPainter& painter) {
  const int dpiX = std::max(1, logicalDpiX());
  const int dpiY = std::max(1, logicalDpiY());
  CPrintGroup* heads[] = {groups_->system.get(), groups_->head.get(), groups_->title.get()};
  int top = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    CPrintGroup* group = heads[i];
    if (group == nullptr) continue;
    const PosGroupLook look = i < shown_.headLooks.size() ? shown_.headLooks[i] : PosGroupLook{};
    // Titles stand over the columns, which a key column in front moves.
    const int x = group == groups_->title.get() ? MaskUnitsToPixels(groups_->keyShift, dpiX) : 0;
    DrawGroupAt(painter, *group, look, {x, top});
    top += MaskUnitsToPixels(std::abs(group->GetHeight()), dpiY);
  }
}

int QVTPosWnd::RowAt(const QPoint& point) const {
  if (point.x() < 0 || point.x() >= rows_->width() || point.y() < 0) return 0;
  const int row = point.y() / rowHeight_ + 1;
  return row <= poslines::kRowCount ? row : 0;
}

int QVTPosWnd::LineAt(const QPoint& point) const {
  const int row = RowAt(point);
  if (row == 0) return 0;
  const int line = shown_.firstLine + row - 1;
  // Rows beyond the lines show nothing and name no line.
  return line >= 1 && line <= shown_.count ? line : 0;
}

bool QVTPosWnd::CanCopy() const { return InPlaceEditor() != nullptr && editor_->hasSelectedText(); }

bool QVTPosWnd::CanPaste() const {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

void QVTPosWnd::Paste() {
  const QString text = QApplication::clipboard()->text();
  if (text.isEmpty()) return;
  if (text.contains(QStringLiteral("\r\n"))) {
    if (paste_) paste_(qvtwin::FromQString(text));
    return;
  }
  if (QLineEdit* editor = InPlaceEditor()) {
    editor->insert(text);
    SendControlText(editor->text());
  }
}

void QVTPosWnd::CloseForGood() {
  closingForGood_ = true;
  close();
}

void QVTPosWnd::closeEvent(QCloseEvent* event) {
  if (!closingForGood_ && shown_.mode >= verwmode::kLines && shown_.mode <= verwmode::kReserved) Send(shellcmd::kEscape);
  QMdiSubWindow::closeEvent(event);
}

int QVTPosWnd::ColumnAt(const QPoint& point) const {
  for (std::size_t c = 0; c < columns_.size(); ++c)
    if (point.x() >= columns_[c].left && point.x() < columns_[c].left + columns_[c].width) return static_cast<int>(c);
  return -1;
}

void QVTPosWnd::OnRowClicked(const QPoint& point, bool twice) {
  if (shown_.mode == verwmode::kLineField) {
    // A field of the line being keyed (not its key) takes the editing there.
    const int column = ColumnAt(point);
    if (RowAt(point) == shown_.currentRow && column > 0 && static_cast<std::size_t>(column) != shown_.field && field_)
      field_(column);
    return;
  }
  if (shown_.mode != verwmode::kLines) return;
  const int line = LineAt(point);
  if (line == 0) return;
  if (goto_) goto_(line);
  if (twice) Send(shellcmd::kEnter);
}

void QVTPosWnd::Send(int command) {
  if (commands_) commands_(command);
}

void QVTPosWnd::OnControlKey(int command) {
  // A combo box's chosen entry comes with its Enter: the text goes first.
  if (auto* combo = dynamic_cast<QVTFieldComboBox*>(control_)) SendControlText(combo->currentText());
  OnCommand(command);
}

void QVTPosWnd::OnCommand(int command) {
  // Back from the first text line of the first line has nowhere to go; from a further
  // line of a multi-line text it goes to the line above.
  if (command == shellcmd::kBackTab && shown_.mode == verwmode::kTextLine && shown_.field <= 1 &&
      shown_.firstLine + shown_.currentRow - 1 <= 1)
    return;
  if (textMode_ && OnTextEditKey(command)) return;
  Send(command);
}

bool QVTPosWnd::OnTextEditKey(int command) {
  QLineEdit* editor = InPlaceEditor();
  if (editor == nullptr) return false;
  // On the first line of its text the text line gets back the text it had; the worker
  // takes it as typed. On a further line of a multi-line text the key is the worker's
  // (a warning beep).
  if (command != kTakeBackText || shown_.field > 1) return false;
  editor->setText(savedText_);
  SendControlText(savedText_);
  return true;
}

void QVTPosWnd::OnScrollAction(int action) {
  // Outside line mode the bar only scrolls: the lines move only where the user picks one.
  if (updatingScroll_ || shown_.mode != verwmode::kLines) return;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: Send(poslines::kUp); break;
    case QAbstractSlider::SliderSingleStepAdd: Send(poslines::kDown); break;
    case QAbstractSlider::SliderPageStepSub: Send(shellcmd::kPageUp); break;
    case QAbstractSlider::SliderPageStepAdd: Send(shellcmd::kPageDown); break;
    case QAbstractSlider::SliderMove:
      if (goto_) goto_(scroll_->sliderPosition());
      break;
    default: break;
  }
}

bool QVTPosWnd::eventFilter(QObject* watched, QEvent* event) {
  const bool lineControl = watched == editor_ || (control_ != nullptr && watched == control_) ||
                           (dynamic_cast<QComboBox*>(control_) != nullptr &&
                            watched == static_cast<QComboBox*>(control_)->lineEdit());
  if (lineControl && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    // Insert has no use in the editor: it inserts a line, as outside it.
    if (key->matches(QKeySequence::Paste) || code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Tab ||
        code == Qt::Key_Backtab || code == Qt::Key_Escape || code == Qt::Key_Insert ||
        (code >= Qt::Key_F1 && code <= Qt::Key_F11)) {
      keyPressEvent(key);
      return true;
    }
    return false;
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

void QVTPosWnd::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up: Send(poslines::kUp); break;
    case Qt::Key_Down: Send(poslines::kDown); break;
    case Qt::Key_PageUp: Send(shellcmd::kPageUp); break;
    case Qt::Key_PageDown: Send(shellcmd::kPageDown); break;
    case Qt::Key_Insert: Send(poslines::kInsert); break;
    case Qt::Key_Delete: Send(poslines::kRemove); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: OnCommand(shellcmd::kEnter); break;
    case Qt::Key_Tab: OnCommand(shellcmd::kTab); break;
    case Qt::Key_Backtab: OnCommand(shellcmd::kBackTab); break;
    case Qt::Key_Escape: OnCommand(shellcmd::kEscape); break;
    case Qt::Key_F11: OnCommand(kTakeBackText); break;
    default:
      // The function keys of the bar reach the window through the program's key filter
      // (LineWindowKeys) before the frame's accelerators; one that came here past it
      // (not typed at the focus) goes through the same keys.
      if (const int virtualKey = FilteredVirtualKey(*event); virtualKey != 0) {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        if (TranslateFunctionKey(this, virtualKey, modifiers.testFlag(Qt::ShiftModifier),
                                 modifiers.testFlag(Qt::ControlModifier)))
          break;
      }
      QMdiSubWindow::keyPressEvent(event);
      return;
  }
  event->accept();
}
