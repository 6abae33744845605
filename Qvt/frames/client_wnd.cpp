#include "Qvt/frames/client_wnd.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPainter>
#include <QPaintEvent>
#include <chrono>

#include "Qvt/app/field_codes.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/frames/key_seams.h"
#include "Qvt/qvt_app.h"
#include "platform/base/hook_registry.h"
#include "platform/window/gui_thread.h"
#include "platform/window/keys.h"
#include "platform/window/text.h"

namespace {
struct WindowListOwnerHook {
  using Value = CQVTApp*;
  static constexpr char kName[] = "qvt.window_list_owner";
};
struct WindowKeysHook {
  using Value = WindowKeysFactory;
  static constexpr char kName[] = "qvt.window_keys";
};
}  // namespace

void SetWindowListOwner(CQVTApp* app) { platform::ProgramHooks().Install<WindowListOwnerHook>(app); }
CQVTApp* WindowListOwner() { return platform::ProgramHooks().Get<WindowListOwnerHook>(); }

ClientKeyFilter::~ClientKeyFilter() = default;
WindowKeys::~WindowKeys() = default;

WindowKeysFactory SetWindowKeysFactory(WindowKeysFactory factory) {
  return platform::ProgramHooks().Install<WindowKeysHook>(std::move(factory));
}

std::unique_ptr<WindowKeys> MakeWindowKeys(QVTClientWnd& window) {
  const WindowKeysFactory factory = platform::ProgramHooks().Get<WindowKeysHook>();
  return factory ? factory(window) : nullptr;
}

// The client area: its paint goes through the window's paint lock, its mouse to the
// window's handlers.
class QVTClientWnd::MaskArea : public QWidget {
 public:
  explicit MaskArea(QVTClientWnd& window) : window_(window) {}

 protected:
  void paintEvent(QPaintEvent* event) override { window_.PaintClientArea(*this, event->rect()); }
  void mousePressEvent(QMouseEvent* event) override { window_.OnAreaMousePress(*event); }
  void mouseMoveEvent(QMouseEvent* event) override { window_.OnAreaMouseMove(*event); }
  void mouseReleaseEvent(QMouseEvent* event) override { window_.OnAreaMouseRelease(*event); }
  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    window_.OnAreaFocus();
  }

 private:
  QVTClientWnd& window_;
};

QVTClientWnd::QVTClientWnd(bool showFKeyBar)
    : area_(new MaskArea(*this)), keyRouting_(*this), paintLock_(Id(), *area_) {
  auto* body = new QWidget;
  body_ = new QGridLayout(body);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(0);
  body_->addWidget(area_, 1, 0);
  body_->setRowStretch(1, 1);
  body_->setColumnStretch(0, 1);
  if (showFKeyBar) {
    fkeys_ = new FKeyBar;
    body_->addWidget(fkeys_, 2, 0, 1, 2);
  }
  setWidget(body);
  area_->setAutoFillBackground(true);
  area_->setFocusPolicy(Qt::StrongFocus);
}

QWidget* QVTClientWnd::ClientArea() const { return area_; }

void QVTClientWnd::SetTopWidget(QWidget* widget) { body_->addWidget(widget, 0, 0, 1, 2); }
void QVTClientWnd::SetSideWidget(QWidget* widget) { body_->addWidget(widget, 1, 1); }

QVTClientWnd::~QVTClientWnd() {
  if (CQVTApp* owner = WindowListOwner()) owner->RemoveWindow(this);
  refreshes_.Discard();
  EndWorker();
}

void QVTClientWnd::EndWorker() {
  // A window destroyed without the close protocol still outlives its worker: the worker
  // reports its end to this object.
  {
    std::lock_guard lock(worker_mutex_);
    if (worker_ == nullptr) return;
    worker_->Post(kStopRequest, 0, 0, 0);
  }
  // The worker may be waiting for the GUI thread itself (a box it asked for, a window it
  // reads): the GUI thread serves those calls while it waits, or neither would ever go
  // on. Nothing else is served: the window may be half destroyed.
  const bool gui = qvtwin::IsGuiThread();
  std::unique_lock lock(worker_mutex_);
  while (!worker_gone_.wait_for(lock, std::chrono::milliseconds(10), [this] { return worker_ == nullptr; })) {
    if (!gui) continue;
    lock.unlock();
    qvtwin::ServeQueuedGuiCalls();
    lock.lock();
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
  if (close_again) qvtwin::PostMessage(Id(), qvtwin::kWmClose, 0, 0);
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

void QVTClientWnd::PaintClientArea(QWidget& area, const QRect& update) {
  QPainter painter(&area);
  if (paintLock_.IsPaintBusy()) {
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
  paintLock_.EndPaint();
  painter.drawPixmap(update, last_good_, update);
}

CString QVTClientWnd::Title() const { return qvtwin::FromQString(windowTitle()); }

void QVTClientWnd::BringToTop() {
  if (QMdiArea* area = mdiArea())
    area->setActiveSubWindow(this);
  else
    raise();
}

void QVTClientWnd::keyPressEvent(QKeyEvent* event) {
  const int virtualKey = qvtwin::VirtualKeyFromQtKey(event->key(), (event->modifiers() & Qt::KeypadModifier) != 0);
  if (virtualKey != 0 && keyRouting_.PreTranslateKey(virtualKey, (event->modifiers() & Qt::AltModifier) != 0)) {
    event->accept();
    return;
  }
  QMdiSubWindow::keyPressEvent(event);
}

std::intptr_t QVTClientWnd::OnKeyCommand(int virtualKey, int command) {
  return keyRouting_.PassToOwner(virtualKey, command);
}

void QVTClientWnd::NotifyFocusControl(int command) {
  if (focusControl_ != nullptr) focusControl_->Store(command);
}

bool QVTClientWnd::RouteCommand(const RoutedCommand& command) {
  // The id stands for the window on the way: it is destroyed on the GUI thread, so a
  // window that still has its id there is still there.
  return qvtwin::RunOnGuiThread([this, id = Id(), &command]() -> std::intptr_t {
           return qvtwin::IsWindow(id) && OnCmdMsg(command) ? 1 : 0;
         }) != 0;
}

std::intptr_t QVTClientWnd::OnMessage(std::uint32_t message, std::uintptr_t wparam,
                                      std::intptr_t lparam) {
  switch (message) {
    case kMsgKeyCommand:
      return OnKeyCommand(static_cast<int>(wparam), static_cast<int>(lparam));
    case kMsgFlushRefreshes:
      // At once, whatever the nesting.
      refreshes_.FlushNow();
      return 0;
    case kMsgDestroy:
      closing_ = true;
      hide();
      deleteLater();
      return 0;
    case kMsgFlushInvalid:
      paintLock_.FlushInvalidRect();
      return 0;
    case qvtwin::kWmClose:
      close();
      return 0;
    default:  // kMsgClientNoop and the rest
      return 0;
  }
}
