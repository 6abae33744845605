#include "Qvt/frames/client_wnd.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <chrono>

#include "platform/window/gui_thread.h"

// The client area: its paint goes through the window's paint lock.
class QVTClientWnd::ClientArea : public QWidget {
 public:
  explicit ClientArea(QVTClientWnd& window) : window_(window) {}

 protected:
  void paintEvent(QPaintEvent* event) override { window_.PaintClientArea(*this, event->rect()); }

 private:
  QVTClientWnd& window_;
};

QVTClientWnd::QVTClientWnd() : area_(new ClientArea(*this)) {
  setWidget(area_);
  area_->setAutoFillBackground(true);
}

QVTClientWnd::~QVTClientWnd() {
  // A window destroyed without the close protocol still outlives its worker: the worker
  // reports its end to this object.
  std::unique_lock lock(worker_mutex_);
  if (worker_ != nullptr) {
    worker_->Post(kStopRequest, 0, 0, 0);
    worker_gone_.wait(lock, [this] { return worker_ == nullptr; });
  }
}

void QVTClientWnd::SetWorker(CQVTThread* worker) {
  std::lock_guard lock(worker_mutex_);
  worker_ = worker;
}

bool QVTClientWnd::HasWorker() const {
  std::lock_guard lock(worker_mutex_);
  return worker_ != nullptr;
}

void QVTClientWnd::WorkerEnded(CQVTThread* worker) {
  bool close_again = false;
  {
    std::lock_guard lock(worker_mutex_);
    if (worker_ != worker) return;
    worker_ = nullptr;
    close_again = close_when_ended_;
    worker_gone_.notify_all();
  }
  // The close that waited for the worker goes on, once, on the GUI thread.
  if (close_again) qvtwin::PostMessage(Id(), kMsgClose, 0, 0);
}

bool QVTClientWnd::StopWorker() {
  std::lock_guard lock(worker_mutex_);
  if (worker_ == nullptr) return true;
  close_when_ended_ = true;
  worker_->Post(kStopRequest, 0, 0, 0);
  return false;
}

void QVTClientWnd::closeEvent(QCloseEvent* event) {
  if (!MayClose() || !StopWorker()) {
    event->ignore();
    return;
  }
  closing_ = true;
  QMdiSubWindow::closeEvent(event);
}

bool QVTClientWnd::IsPaintBusy() {
  // Against the system clock: the timed wait then uses the call the thread checker knows.
  std::unique_lock lock(paint_mutex_, std::chrono::system_clock::now() + std::chrono::milliseconds(10));
  if (!lock.owns_lock()) {
    // The lock is held longer than a paint may wait: try again from the queue.
    AddInvalidRect(QRect());
    qvtwin::PostMessage(Id(), kMsgFlushInvalid, 0, 0);
    return true;
  }
  if (update_count_ > 0) {
    repaint_wanted_ = true;  // under the lock, so the last EndUpdate sees it
    return true;
  }
  painting_ = true;
  return false;
}

void QVTClientWnd::EndPaint() {
  {
    std::lock_guard lock(paint_mutex_);
    painting_ = false;
  }
  paint_ended_.notify_all();
}

void QVTClientWnd::BeginUpdate() {
  std::unique_lock lock(paint_mutex_);
  ++update_count_;
  paint_ended_.wait(lock, [this] { return !painting_; });
}

void QVTClientWnd::EndUpdate() {
  bool repaint = false;
  {
    std::lock_guard lock(paint_mutex_);
    if (update_count_ > 0) --update_count_;
    repaint = update_count_ == 0 && repaint_wanted_.exchange(false);
  }
  if (repaint) {
    AddInvalidRect(QRect());
    qvtwin::PostMessage(Id(), kMsgFlushInvalid, 0, 0);
  }
}

void QVTClientWnd::AddInvalidRect(const QRect& rect) {
  std::lock_guard lock(invalid_mutex_);
  // An empty rectangle stands for the whole window and stays so.
  if (rect.isEmpty() || (invalid_count_ > 0 && invalid_rect_.isEmpty()))
    invalid_rect_ = QRect();
  else
    invalid_rect_ = invalid_count_ > 0 ? invalid_rect_.united(rect) : rect;
  ++invalid_count_;
}

void QVTClientWnd::FlushInvalidRect() {
  QRect rect;
  {
    std::lock_guard lock(invalid_mutex_);
    if (invalid_count_ == 0) return;
    rect = invalid_rect_;
    invalid_count_ = 0;
    invalid_rect_ = QRect();
  }
  if (rect.isEmpty())
    area_->update();
  else
    area_->update(rect);
}

void QVTClientWnd::PaintClientArea(QWidget& area, const QRect& update) {
  QPainter painter(&area);
  if (IsPaintBusy()) {
    // No half-updated data: the last good picture until the update has ended.
    if (!last_good_.isNull()) painter.drawPixmap(0, 0, last_good_);
    return;
  }
  // The content is drawn into the kept picture, which then shows it.
  if (last_good_.size() != area.size()) {
    last_good_ = QPixmap(area.size());
    last_good_.fill(area.palette().color(QPalette::Window));
  }
  {
    QPainter picture(&last_good_);
    picture.setClipRect(update);
    picture.fillRect(update, area.palette().color(QPalette::Window));
    PaintContent(picture, update);
  }
  EndPaint();
  painter.drawPixmap(update, last_good_, update);
}

std::intptr_t QVTClientWnd::OnMessage(std::uint32_t message, std::uintptr_t /*wparam*/,
                                      std::intptr_t /*lparam*/) {
  switch (message) {
    case kMsgFlushInvalid:
      FlushInvalidRect();
      return 0;
    case kMsgClose:
      close();
      return 0;
    default:
      return 0;
  }
}
