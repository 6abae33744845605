/*
 * Shows a form's pages while they are still being produced, which joins two threads. The form
 * calls PrintPreviewLink, which makes the window when the page file is named and passes later
 * announcements on through PreviewShared. The view queues page and end announcements for the GUI
 * thread, where the page file is read, a page is shown and the tool bar updated. PreviewShared is
 * held by both sides, and a null view in it turns late calls into nothing. ClosePreview detaches
 * form and view, prints or deletes the page file and releases the view from the event loop.
 */
#include "Qvt/printview/print_view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "Qvt/auto_destruct.h"
#include "Qvt/dialogs/printer_backend.h"
#include "Qvt/frames/client_wnd.h"
#include "Qvt/makro/makro_player.h"
#include "Qvt/makro/makro_windows.h"
#include "Qvt/printview/preview_tool.h"
#include "Qvt/printview/spool_print.h"
#include "Qvt/qvt_app.h"
#include "platform/base/hook_registry.h"
#include "platform/text/codepage.h"

// The lock the view and the form's link share, and the view while it is open.
struct PreviewShared {
  // Timed, so that ClosePreview can give up after a short wait instead of blocking the GUI thread
  // on the form.
  std::timed_mutex lock;
  // Null from the moment ClosePreview gets past the lock, well before the view object itself is
  // gone.
  QVTPrintView* view = nullptr;  // guarded by lock
};

namespace {

constexpr int kUnitsPerInch = 1000;
constexpr int kScrollLine = 150;
constexpr int kZoomStep = 3;      // tenths
// The zoom starts at 10 tenths and moves by 3, so it takes the values 1, 4, 7, 10 up to 28 and 31.
// The step from 28 is still allowed and ends at 31. Another step or start value shifts both ends.
constexpr int kZoomLargest = 30;  // zoom in acts below it
constexpr int kZoomSmallest = 1;  // zoom out acts above it
constexpr const char* kPreviewSizeValue = "PreViewSize";

struct PrintViewHostHook {
  using Value = PrintViewHost;
  static constexpr char kName[] = "qvt.print_view_host";
};

// Returned by value, so each caller works on its own copy of the callbacks.
PrintViewHost Host() { return platform::ProgramHooks().Get<PrintViewHostHook>(); }

QString FromCp1252(const std::string& text) {
  return QString::fromStdString(platform::ToUtf8(platform::CodePage::k1252, text));
}

// Takes UTF-8, unlike the 1252 titles that go through FromCp1252. The box is shown without waiting
// for an answer, so the caller goes on at once.
void ShowNotice(QWidget* parent, const std::string& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Druckvorschau"), QString::fromStdString(text),
                              QMessageBox::Ok, parent);
  // Nobody keeps a pointer to the box, so it has to free itself when the user closes it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

}  // namespace

void SetPrintViewHost(PrintViewHost host) { platform::ProgramHooks().Install<PrintViewHostHook>(std::move(host)); }

// The client area: paints the current page and turns scroll bars and keys into the
// view's scrolling.
class PreviewCanvas final : public QAbstractScrollArea {
 public:
  explicit PreviewCanvas(QVTPrintView& view) : view_(view) {
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(kScrollLine);
    horizontalScrollBar()->setSingleStep(kScrollLine);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
      // Bar values run from 0 upwards while the view's y runs from 0 downwards, hence the sign.
      // The horizontal bar and x agree.
      if (!syncing) view_.SetScroll(view_.X(), -v);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
      if (!syncing) view_.SetScroll(v, view_.Y());
    });
  }
  // Set while the view writes to the bars. Without it setRange and setValue would come back
  // through valueChanged into SetScroll, which sets the bars again.
  bool syncing = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    view_.PaintPage(painter);
  }
  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    view_.UpdateLayout();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // A menu character (Alt and a letter) belongs to the tool bar.
    if ((event->modifiers() & Qt::AltModifier) != 0 && view_.Tool() != nullptr) {
      // The tool bar gets the focus even when it does not know the key; the key then goes on to
      // the view's own handling below.
      view_.Tool()->setFocus();
      if (view_.Tool()->HandleKey(event->key())) {
        event->accept();
        return;
      }
    }
    if (view_.HandleKey(event->key(), (event->modifiers() & Qt::KeypadModifier) != 0)) {
      event->accept();
      return;
    }
    QAbstractScrollArea::keyPressEvent(event);
  }

 private:
  QVTPrintView& view_;
};

QVTPrintView::QVTPrintView(qvtprint::QVTForm* owner)
    : shared_(std::make_shared<PreviewShared>()), owner_(owner), body_(new QWidget),
      canvas_(new PreviewCanvas(*this)) {
  // No lock is needed yet: nobody else has seen shared_ during construction.
  shared_->view = this;
  // The tool bar goes above the pages when the window opens.
  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(canvas_, 1);
  setWidget(body_);
  setWindowTitle(QString());
  connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
    if (closed_) return;
    if (CQVTApp* app = WindowListOwner()) app->AddWindow(this);
    if (tool_ != nullptr) tool_->raise();
  });
}

QVTPrintView::~QVTPrintView() {
  {
    // A form thread inside PrintPreviewLink::Tell uses the view under this lock, so the destructor
    // waits for it before the members go.
    std::lock_guard<std::timed_mutex> lock(shared_->lock);
    shared_->view = nullptr;
  }
  if (CQVTApp* app = WindowListOwner()) app->RemoveWindow(this);
  // Null when ClosePreview has already deleted the tool bar or its parent took it along; deleting
  // null does nothing.
  delete tool_.data();
}

// The host's area, else the MDI area of the program's main window.
static QMdiArea* PreviewArea() {
  if (QMdiArea* area = Host().area) return area;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(top))
      if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget())) return area;
  // Without an area Create still opens the view, just not placed in or sized to one.
  return nullptr;
}

// Title, printer, reverse order and printing permission are set before this call. The reverse
// order in particular reaches the options dialog only here, since SetReverseOrder changes nothing
// but options_.
int QVTPrintView::Create() {
  QMdiArea* area = PreviewArea();
  if (area != nullptr) area->addSubWindow(this);
  tool_ = new QVTPrintPreViewTool(*this, body_);
  static_cast<QVBoxLayout*>(body_->layout())->insertWidget(0, tool_);
  tool_->SetPrintingEnabled(printingAllowed_);
  tool_->OptionsDialog().Options().reverseOrder = options_.reverseOrder;
  // A page wants room: the window takes the frame's whole client area, inside the frame.
  if (area != nullptr) setGeometry(QRect(QPoint(0, 0), area->viewport()->size()));
  // Comes after setGeometry, so the full client area is the size the window has when it is neither
  // maximized nor minimized. A kept value of 0, meaning none stored, falls to the default and
  // shows it normal.
  switch (ShowState()) {
    case kShowMaximized: showMaximized(); break;
    case kShowMinimized: showMinimized(); break;
    default: showNormal(); break;
  }
  tool_->show();
  if (area != nullptr) area->setActiveSubWindow(this);
  if (CQVTApp* app = WindowListOwner()) app->AddWindow(this);
  return 1;
}

// A page file that names its own output file needs no printer. Otherwise the printer name must
// match an installed device exactly. The result is UTF-8, ready for ShowNotice.
std::string QVTPrintView::MissingOutputUtf8() const {
  if (pagesOpen_ && !pages_.Header().outputFile.empty()) return {};  // into its file
  std::string printer;
  {
    std::lock_guard<std::timed_mutex> lock(shared_->lock);
    printer = printer_;
  }
  constexpr char kNoPrinterUtf8[] =
      "Es ist kein Drucker eingerichtet. Bitte wählen Sie unter \"Anwendung\", "
      "\"Druckereinrichtung\" einen Drucker oder eine PDF-Datei.";
  if (printer.empty()) return kNoPrinterUtf8;
  for (const PrinterDevice& device : SystemPrinters().Printers())
    if (device.name == printer) return {};
  return "Der Drucker " + platform::ToUtf8(platform::CodePage::k1252, printer) +
         " ist auf diesem Computer nicht vorhanden.";
}

int QVTPrintView::ShowState() const {
  if (const std::function<int()> read = Host().readShowState) return read();
  if (CQVTApp* app = WindowListOwner()) return app->Profile().GetInt(kSectionTemporary, kPreviewSizeValue, 0);
  return 0;
}

void QVTPrintView::SetTitle(const std::string& title1252) { setWindowTitle(FromCp1252(title1252)); }

void QVTPrintView::SetPrinterName(const std::string& printer) {
  std::lock_guard<std::timed_mutex> lock(shared_->lock);
  printer_ = printer;
}

void QVTPrintView::SetPrintingAllowed(bool allowed) {
  printingAllowed_ = allowed;
  if (tool_ != nullptr) tool_->SetPrintingEnabled(allowed);
}

const std::string& QVTPrintView::PageFilePath() const { return pageFilePath_; }

// When printing is not possible yet, or not allowed, this is a plain close, which also cancels a
// form still producing pages. Otherwise it only records the request and the options; ClosePreview
// starts the printing.
void QVTPrintView::PrintAndClose(const PrintOptions* options) {
  // Only a complete document can be printed; before that the page file has no end.
  if (printingAllowed_ && documentComplete_) {
    // Pages that cannot go anywhere stay in the preview, and the user learns why.
    if (const std::string missing = MissingOutputUtf8(); !missing.empty()) {
      ShowNotice(this, missing);
      return;
    }
    printRequested_ = true;
    if (options != nullptr) options_ = *options;
  }
  ClosePreview();
}

void QVTPrintView::FocusPages() { canvas_->setFocus(); }

void QVTPrintView::AnnouncePageFile(const std::string& path) {
  std::lock_guard<std::timed_mutex> lock(shared_->lock);
  PageFileLocked(path);
}

void QVTPrintView::AnnouncePage(int width, int height) {
  std::lock_guard<std::timed_mutex> lock(shared_->lock);
  PageAddedLocked(width, height);
}

void QVTPrintView::AnnounceDocumentComplete() {
  std::lock_guard<std::timed_mutex> lock(shared_->lock);
  DocumentCompleteLocked();
}

void QVTPrintView::DocumentCompleteLocked() {
  // Cleared at once in the caller's thread, so a close from now on no longer cancels the form.
  // documentComplete_ follows later in the GUI thread, behind the page announcements queued before
  // it.
  owner_ = nullptr;
  QPointer<QVTPrintView> self(this);
  QMetaObject::invokeMethod(this, [self] {
    if (!self) return;
    self->documentComplete_ = true;
    if (self->tool_ != nullptr) self->tool_->DocumentComplete();
  }, Qt::QueuedConnection);
}

void QVTPrintView::PageAddedLocked(int width, int height) {
  QPointer<QVTPrintView> self(this);
  QMetaObject::invokeMethod(this, [self, width, height] {
    if (self) self->OnPageAdded(width, height);
  }, Qt::QueuedConnection);
}

void QVTPrintView::OnPageAdded(int width, int height) {
  // Announcements queued before the close can still arrive while the view waits for its release.
  if (closed_) return;
  ++announced_;
  widestPage_ = std::max(widestPage_, width);
  totalHeight_ += height;
  // Tried again with each announced page until the file has a readable header, so an early
  // announcement that finds none is only counted.
  if (!pagesOpen_) {
    std::string path;
    {
      // The path is copied under the lock and the file read after it, so the form's announcements
      // do not wait for file access.
      std::lock_guard<std::timed_mutex> lock(shared_->lock);
      path = pageFilePath_;
    }
    if (!path.empty() && pages_.Refresh(path) && pages_.HasHeader()) {
      pagesOpen_ = true;
      if (!pages_.Header().title.empty()) SetTitle(pages_.Header().title);
      ShowFirst();
    }
  }
  if (tool_ != nullptr) tool_->ShowPageCount(announced_);
}

QWidget* QVTPrintView::Canvas() const { return canvas_; }

int QVTPrintView::PageCount() const { return announced_; }

// Makes the page current, numbered from 1, and returns true; on false the page shown before stays.
// It does not repaint or update the tool bar, which is left to ShowFirst and AfterPageChange.
bool QVTPrintView::ShowPage(int number) {
  if (!pagesOpen_ || number < 1) return false;
  // The file may have grown since the last look, so it is read again only when the wanted page is
  // not known yet.
  if (static_cast<std::size_t>(number) > pages_.Count()) {
    std::string path;
    {
      std::lock_guard<std::timed_mutex> lock(shared_->lock);
      path = pageFilePath_;
    }
    pages_.Refresh(path);
  }
  if (!pages_.Error().empty() && !messageShown_) {
    // The pages before the damage stay; the user learns why the rest is missing.
    pageError_ = pages_.Error();
    // One notice per view, though each later attempt at a missing page meets the same error.
    messageShown_ = true;
    static constexpr char kDamagedUtf8[] = "Die Seitendatei ist beschädigt: ";
    ShowNotice(this, kDamagedUtf8 + pageError_);
  }
  // Checked again because the refresh may not have brought the page. The index number - 1 below
  // relies on it.
  if (static_cast<std::size_t>(number) > pages_.Count()) return false;
  std::vector<unsigned char> bytes;
  pages_.ReadPage(static_cast<std::size_t>(number - 1), &bytes);
  QPicture picture;
  picture.setData(reinterpret_cast<const char*>(bytes.data()), static_cast<uint>(bytes.size()));
  picture_ = picture;
  const auto& entry = pages_.Page(static_cast<std::size_t>(number - 1));
  pageWidth_ = entry.width;
  pageHeight_ = entry.height;
  current_ = number;
  return true;
}

void QVTPrintView::ShowFirst() {
  if (ShowPage(1)) {
    UpdateLayout();
    canvas_->viewport()->update();
  }
}

// The scroll position is not reset, so the next page appears at the same offset as the one before.
void QVTPrintView::AfterPageChange() {
  UpdateLayout();
  canvas_->viewport()->update();
  if (tool_ != nullptr) tool_->ShowPageCount(announced_);
}

void QVTPrintView::FirstPage() {
  if (ShowPage(1)) AfterPageChange();
}

void QVTPrintView::NextPage() {
  // With no page shown yet current_ is 0, and this goes to page 1.
  if (current_ < announced_ && ShowPage(current_ + 1)) AfterPageChange();
}

void QVTPrintView::PreviousPage() {
  if (current_ > 1 && ShowPage(current_ - 1)) AfterPageChange();
}

// Starts at the announced count and falls back to what the file really holds. With 10 pages
// announced and 7 readable, ShowPage(10) fails, last becomes min(7, 9) = 7 and page 7 is shown.
// Each failure lowers last by at least one, so the loop ends, and last - 1 is never negative when
// it is converted to std::size_t.
void QVTPrintView::LastPage() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  int last = announced_;
  // A damaged file ends at its last whole page.
  while (last > 0 && !ShowPage(last)) last = static_cast<int>(std::min<std::size_t>(pages_.Count(), last - 1));
  QApplication::restoreOverrideCursor();
  if (last > 0) AfterPageChange();
}

// Needed after each change of page, zoom or window size, as the scroll limits rest on the sizes
// worked out here. The window is measured in thousandths of an inch: 960 pixels at 96 dpi give 960
// * 1000 / 96 = 10000.
void QVTPrintView::UpdateLayout() {
  const QWidget* port = canvas_->viewport();
  clientWidth_ = port->width() * kUnitsPerInch / std::max(port->logicalDpiX(), 1);
  clientHeight_ = port->height() * kUnitsPerInch / std::max(port->logicalDpiY(), 1);
  if (current_ == 0) return;
  const QRect page = QRect(0, 0, pageWidth_, pageHeight_).normalized();
  // The picture may draw beyond the page, so the scrollable area covers both rectangles.
  documentRect_ = picture_.boundingRect().united(page).normalized();
  docWidth_ = documentRect_.width();
  docHeight_ = documentRect_.height();
  SetScrollBars();
}

// The range is the part of the zoomed document that does not fit: a height of 11000 at zoom 1.0 in
// a window of 10000 gives 0 to 1000. At zoom 0.7 the height is 7700, the difference is negative
// and the range becomes 0 to 0.
void QVTPrintView::SetScrollBars() {
  const int height = static_cast<int>(docHeight_ * Zoom());
  const int width = static_cast<int>(docWidth_ * Zoom());
  canvas_->syncing = true;
  canvas_->verticalScrollBar()->setRange(0, std::max(0, height - clientHeight_));
  canvas_->verticalScrollBar()->setPageStep(std::max(clientHeight_, 1));
  canvas_->verticalScrollBar()->setValue(-y_);
  canvas_->horizontalScrollBar()->setRange(0, std::max(0, width - clientWidth_));
  canvas_->horizontalScrollBar()->setPageStep(std::max(clientWidth_, 1));
  canvas_->horizontalScrollBar()->setValue(x_);
  canvas_->syncing = false;
}

// The result tells the caller that the end is reached, also when this call changed nothing. From
// 28 it goes to 31 and returns true.
bool QVTPrintView::ZoomIn() {
  if (zoomTenths_ < kZoomLargest) {
    zoomTenths_ += kZoomStep;
    canvas_->viewport()->update();
    UpdateLayout();
  }
  return zoomTenths_ >= kZoomLargest;
}

// From 4 it goes to 1 and returns true; at 1 it stays, so the zoom factor never reaches 0.
bool QVTPrintView::ZoomOut() {
  if (zoomTenths_ > kZoomSmallest) {
    zoomTenths_ -= kZoomStep;
    canvas_->viewport()->update();
    UpdateLayout();
  }
  return zoomTenths_ <= kZoomSmallest;
}

// The limits keep the page's edge at the window's edge; a page smaller than the window
// stays at its top left corner (x >= 0, y <= 0 always).
void QVTPrintView::ScrollDown(int d) {
  // Example with height 11000 and a window of 10000: from y = -950 a step of 100 gives -1050, and
  // 10000 + 1050 exceeds 11000, so y becomes 10000 - 11000 = -1000. For a height of 8000 the same
  // line gives +2000, which the min below brings back to 0. The order of the two limits therefore
  // matters.
  y_ -= d;
  const int height = static_cast<int>(docHeight_ * Zoom());
  if (clientHeight_ - y_ > height) y_ = clientHeight_ - height;
  y_ = std::min(y_, 0);
  SetScroll(x_, y_);
}

// Moving up can only pass the top edge, so one limit is enough.
void QVTPrintView::ScrollUp(int d) { SetScroll(x_, std::min(y_ + d, 0)); }

void QVTPrintView::ScrollRight(int d) {
  x_ += d;
  const int width = static_cast<int>(docWidth_ * Zoom());
  // The mirror image of ScrollDown with x counted upwards: first the right edge, then the max
  // below for a page narrower than the window.
  if (clientWidth_ + x_ > width) x_ = width - clientWidth_;
  x_ = std::max(x_, 0);
  SetScroll(x_, y_);
}

void QVTPrintView::ScrollLeft(int d) { SetScroll(std::max(x_ - d, 0), y_); }

// Stores the position without limiting it. The four scroll methods limit it first and the bars
// deliver values within their range; a new caller has to keep x >= 0 and y <= 0 itself.
void QVTPrintView::SetScroll(int x, int y) {
  x_ = x;
  y_ = y;
  SetScrollBars();
  canvas_->viewport()->update();
}

void QVTPrintView::PaintPage(QPainter& painter) const {
  if (current_ == 0) return;
  const QWidget* port = canvas_->viewport();
  // From here one unit is a thousandth of an inch, at 96 dpi 0.096 pixels. The translation has to
  // follow the scaling, because x_ and y_ are in these units.
  painter.scale(port->logicalDpiX() / double(kUnitsPerInch), port->logicalDpiY() / double(kUnitsPerInch));
  painter.translate(-x_, y_);
  // The zoom is confined to the picture. The page edge below is drawn without it, which is why w
  // and h are multiplied by the zoom themselves.
  painter.save();
  // The picture plays itself scaled from its own resolution to the window's.
  painter.scale(Zoom() * picture_.logicalDpiX() / std::max(port->logicalDpiX(), 1),
                Zoom() * picture_.logicalDpiY() / std::max(port->logicalDpiY(), 1));
  painter.drawPicture(0, 0, picture_);
  painter.restore();
  QPen edge(QColor(0, 0, 255));
  edge.setStyle(Qt::DashLine);
  edge.setWidth(1);
  // Keeps the line one pixel wide; otherwise the scaling above would shrink its width too.
  edge.setCosmetic(true);
  painter.setPen(edge);
  const int w = static_cast<int>(pageWidth_ * Zoom());
  const int h = static_cast<int>(pageHeight_ * Zoom());
  painter.drawLine(w, 0, w, h);
  painter.drawLine(w, h, 0, h);
}

bool QVTPrintView::HandleKey(int key, bool keypad) {
  switch (key) {
    case Qt::Key_Escape: ClosePreview(); return true;
    case Qt::Key_Down: ScrollDown(100); return true;
    case Qt::Key_Up: ScrollUp(100); return true;
    case Qt::Key_Right: ScrollRight(100); return true;
    case Qt::Key_Left: ScrollLeft(100); return true;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
      // The plus and minus of the main keyboard are left to the scroll area's default handling.
      // Zooming goes through the tool bar so that its two zoom buttons follow.
      if (!keypad) return false;
      if (tool_ != nullptr) tool_->Zoom(key == Qt::Key_Plus);
      return true;
    default: return false;
  }
}

void QVTPrintView::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  UpdateLayout();
}

void QVTPrintView::closeEvent(QCloseEvent* event) {
  // The frame's close box closes in the view's own steps.
  if (!closed_) {
    // ClosePreview may have to put itself off while the form holds the lock, so the window must
    // not vanish yet. Once closed_ is set, a close event takes the normal way.
    event->ignore();
    ClosePreview();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

// Only queues the close. PrintPreviewLink::Close calls this with the shared lock held, and
// possibly from the form's thread, so ClosePreview must not run directly here.
void QVTPrintView::SendClose() {
  QPointer<QVTPrintView> self(this);
  QMetaObject::invokeMethod(this, [self] {
    if (self) self->ClosePreview();
  }, Qt::QueuedConnection);
}

// The order counts: the form and the link are detached under the lock, then tool bar, page file
// and window are dealt with outside it. Further calls return at closed_, so the page file is
// printed or deleted just once.
void QVTPrintView::ClosePreview() {
  if (closed_) return;
  std::unique_lock<std::timed_mutex> lock(shared_->lock, std::defer_lock);
  if (!lock.try_lock_for(std::chrono::milliseconds(10))) {
    // The form holds the lock: try again rather than wait for it.
    QPointer<QVTPrintView> self(this);
    QTimer::singleShot(1, this, [self] {
      if (self) self->ClosePreview();
    });
    return;
  }
  closed_ = true;
  // Read before hide() and the removal from the area, while the window still has the state the
  // user left it in.
  const int state = isMaximized() ? kShowMaximized : isMinimized() ? kShowMinimized : kShowNormal;
  if (const std::function<void(int)> write = Host().writeShowState) write(state);
  else if (CQVTApp* app = WindowListOwner())
    (void)app->Profile().WriteInt(kSectionTemporary, kPreviewSizeValue, state);
  if (owner_ != nullptr) {
    // Called with the lock held, so the link's destructor cannot finish in the meantime. The lock
    // is not recursive: PreviewClosed must not call the link back from this thread.
    owner_->PreviewClosed();  // the form stops its output
    owner_ = nullptr;
  }
  shared_->view = nullptr;  // from now on the form's calls reach nothing
  // Copied while the lock is still held, because both members are guarded by it.
  const std::string path = pageFilePath_;
  const std::string printer = printer_;
  lock.unlock();

  delete tool_.data();
  if (!path.empty()) {
    // The reader is replaced by an empty one before the file passes to the spool print or is
    // removed.
    pages_ = PreviewPages();
    if (printRequested_) new SpoolPrint(path, printer, false, &options_);  // it deletes the file
    else std::remove(path.c_str());
  }
  if (CQVTApp* app = WindowListOwner()) app->RemoveWindow(this);
  hide();
  if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
  QPointer<QVTPrintView> self(this);
  // The view may be closing from inside one of its own event handlers, so its release waits until
  // control is back in the event loop.
  QMetaObject::invokeMethod(qApp, [self] {
    if (self) self->Release();
  }, Qt::QueuedConnection);
  if (const std::function<void()> go = Host().macroGo) go();
  else if (QVTMakro* player = QVTMakro::Current()) player->Go();
}

CString QVTPrintView::Title() const {
  return platform::FromUtf8(platform::CodePage::k1252, windowTitle().toStdString());
}

std::intptr_t QVTPrintView::OnMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) {
  // Other messages are ignored and answered with 0 as well.
  if (message == qvtwin::kWmClose) ClosePreview();
  return 0;
}

void QVTPrintView::BringToTop() {
  raise();
  if (tool_ != nullptr) tool_->raise();
}

// ---- the link ----

PrintPreviewLink::PrintPreviewLink(qvtprint::QVTForm& form, PreviewSetup setup)
    : form_(form), setup_(std::move(setup)) {}

PrintPreviewLink::~PrintPreviewLink() {
  // The form may be destroyed after this, so the view must forget it, or a later close would call
  // PreviewClosed on a dead object. The window itself stays open.
  const std::shared_ptr<PreviewShared> shared = Shared();
  if (!shared) return;
  std::lock_guard<std::timed_mutex> lock(shared->lock);
  if (shared->view != nullptr) shared->view->ForgetOwnerLocked();
}

std::shared_ptr<PreviewShared> PrintPreviewLink::Shared() const {
  // mutex_ guards only the pointer and is released before a caller takes the lock inside
  // PreviewShared; the two are not held together. The returned copy keeps that lock alive even if
  // the view goes away meanwhile.
  std::lock_guard<std::mutex> lock(mutex_);
  return shared_;
}

// tell runs with the shared lock held, so it may call only the ...Locked methods of the view.
// AnnouncePage and its like would take the same lock a second time.
void PrintPreviewLink::Tell(const std::function<void(QVTPrintView&)>& tell) {
  const std::shared_ptr<PreviewShared> shared = Shared();
  if (!shared) return;
  std::lock_guard<std::timed_mutex> lock(shared->lock);
  if (shared->view != nullptr) tell(*shared->view);
}

void PrintPreviewLink::PageFile(const std::string& path) {
  // Only the first page file opens a window. shared_ stays set after the user has closed it, so a
  // further page file opens no second one and the Tell below does nothing.
  if (!Shared()) {
    // The form has opened its output: its printer is known (read on its own thread).
    const std::string printer = form_.GetPrinterName();
    std::shared_ptr<PreviewShared> made;
    auto make = [&] {
      auto* view = new QVTPrintView(&form_);
      view->SetTitle(setup_.title);
      view->SetPrinterName(printer);
      view->SetReverseOrder(setup_.reverseOrder);
      view->SetPrintingAllowed(setup_.printingAllowed);
      view->Create();
      made = view->Shared();
    };
    // A blocking queued call to the caller's own thread would wait for itself forever, so in the
    // GUI thread make runs directly. No lock may be held across the blocking call, as the view
    // takes the shared lock while it is set up.
    if (QThread::currentThread() == qApp->thread()) make();
    else QMetaObject::invokeMethod(qApp, make, Qt::BlockingQueuedConnection);
    std::lock_guard<std::mutex> lock(mutex_);
    // Published only after Create has finished, so announcements never meet a half-built window.
    shared_ = made;
  }
  Tell([&path](QVTPrintView& view) { view.PageFileLocked(path); });
}

void PrintPreviewLink::PageAdded(int width, int height) {
  Tell([width, height](QVTPrintView& view) { view.PageAddedLocked(width, height); });
}

void PrintPreviewLink::DocumentComplete() {
  Tell([](QVTPrintView& view) { view.DocumentCompleteLocked(); });
}

void PrintPreviewLink::Close() {
  const std::shared_ptr<PreviewShared> shared = Shared();
  if (!shared) return;
  std::lock_guard<std::timed_mutex> lock(shared->lock);
  if (shared->view == nullptr) return;
  // The form ended without a document for the preview: it is no owner to cancel any more.
  shared->view->ForgetOwnerLocked();
  shared->view->SendClose();
}

// The lock is released on return and does not protect the pointer any longer. In the GUI thread it
// stays good until the event loop runs again, since closing and release happen there.
QVTPrintView* PrintPreviewLink::View() const {
  const std::shared_ptr<PreviewShared> shared = Shared();
  if (!shared) return nullptr;
  std::lock_guard<std::timed_mutex> lock(shared->lock);
  return shared->view;
}

std::unique_ptr<PrintPreviewLink> OpenPrintPreview(qvtprint::QVTForm& form, const PreviewSetup& setup) {
  auto link = std::make_unique<PrintPreviewLink>(form, setup);
  // The form gets a bare pointer and the link's destructor does not detach it, so the returned
  // link must not go while the form can still call it.
  form.AttachPreview(link.get());
  return link;
}

void PrintPageFileReversed(const std::string& pageFile, const std::string& printer) {
  // The defaults first page 1 and last page 0 stand for the whole file, in one copy.
  PrintOptions options;
  options.reverseOrder = true;
  new SpoolPrint(pageFile, printer, false, &options);
}
