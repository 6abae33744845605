// FGridDlg. The window sits in a QMdiSubWindow of the area that holds the owner; the
// sub-window does not delete itself on close, since this object is its derived class's
// to keep and may run again. An owner that contains this window (the main window itself)
// is not disabled, as that would disable this window with it.
#include "Qvtappl/ui/grid/fgrid_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "Qvtappl/ui/callback_frame.h"
#include "platform/window/keys.h"

namespace {

// Runs a grid window modally over its owner. DoModal finds the place, creates the window if there
// is none, disables the owner and waits in a local event loop until EndModalLoop; then it enables
// the owner again and takes the window down. The grid is created once and kept for later runs. Tab
// keys arrive through OnMessage, the event filter or keyPressEvent, and all three lead to
// MoveAmongControls.
constexpr int kControlRoom = 20;  // above the grid, for style bits 0x1 and 0x2

QWidget* MainWindowWidget() {
  qvtwin::MessageTarget* main = MainWindowTarget();
  return main != nullptr ? main->Widget() : nullptr;
}

}  // namespace

FGridDlg::FGridDlg(QWidget* owner, int style)
    : owner_(owner != nullptr ? owner : MainWindowWidget()), style_(style) {
  setWindowTitle("Grid");
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
}

// The controls may be gone already (their derived class ends first); Qt drops this
// window's event filter from those that live on.
FGridDlg::~FGridDlg() {
  controls_.clear();
  if (frame_window_ != nullptr) {
    // A sub-window owns its widget, so this window is taken out first; otherwise deleting the
    // frame would delete this object again.
    frame_window_->setWidget(nullptr);
    delete frame_window_.data();
  }
}

// Looks at the owner itself as a sub-window, then up its parents, then among its children, which
// covers a main window that contains the area.
QMdiArea* FGridDlg::FindArea() const {
  if (owner_ == nullptr) return nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(owner_.data())) return sub->mdiArea();
  for (QWidget* up = owner_; up != nullptr; up = up->parentWidget())
    if (auto* area = qobject_cast<QMdiArea*>(up)) return area;
  return owner_->findChild<QMdiArea*>();
}

void FGridDlg::GetWinDimension(QRect& rect) {
  if (owner_ == nullptr) {
    rect = QRect(0, 0, 400, 300);
    return;
  }
  int client_height = owner_->height();
  QRect outer = owner_->isWindow() ? owner_->frameGeometry() : owner_->geometry();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(owner_.data()); sub != nullptr && sub->widget())
    client_height = sub->widget()->height();
  // An owner that contains the area, or has no parent, is not mapped into the area's coordinates.
  if (QMdiArea* area = FindArea(); area != nullptr && owner_->parentWidget() != nullptr &&
                                   !owner_->isAncestorOf(area)) {
    outer.moveTopLeft(owner_->parentWidget()->mapTo(area->viewport(), outer.topLeft()));
  }
  // The difference in height is caption and borders: an owner at y 80, 330 high outside and 300
  // inside, gives y 50.
  rect = outer.translated(0, -(outer.height() - client_height));
}

bool FGridDlg::Create(const QRect& rect, QWidget* frame) {
  owner_ = frame;
  if (QMdiArea* area = FindArea()) {
    previous_active_ = area->activeSubWindow();
    frame_window_ = area->addSubWindow(this);
    frame_window_->setAttribute(Qt::WA_DeleteOnClose, false);
    frame_window_->setGeometry(rect);
    frame_window_->show();
  } else {
    setParent(nullptr);
    setWindowFlags(Qt::Window);
    setGeometry(rect);
  }
  show();
  if (!grid_created_) {
    // Either style bit reserves the strip: in a window 300 high the grid starts at 20 and is 280
    // high.
    const int top = (style_ & 0x3) != 0 ? kControlRoom : 0;
    grid_.Create(QRect(0, top, width(), std::max(0, height() - top)), this, kGridId, nullptr, 0);
    grid_created_ = true;
  }
  // The baseline from which resizeEvent works out the next change in size.
  client_size_ = size();
  created_ = true;
  return true;
}

int FGridDlg::DoModal() {
  QRect rect;
  GetWinDimension(rect);
  if (!created_) Create(rect, owner_);
  PreModal();
  // Comes after PreModal, so controls listed there are included. Installing the filter again on a
  // later run does not make it run twice.
  for (QWidget* control : controls_) control->installEventFilter(this);
  // A guarded pointer, because the owner may be destroyed while the loop runs.
  QPointer<QWidget> owner = owner_;
  bool disabled_owner = false;
  // Only an owner disabled here is enabled again afterwards; one that was already disabled stays
  // so.
  if (owner != nullptr && owner->isEnabled() && !owner->isAncestorOf(this)) {
    owner->setEnabled(false);
    disabled_owner = true;
  }
  grid_.Activate();
  QEventLoop loop;
  loop_ = &loop;
  const int result = loop.exec();
  loop_ = nullptr;
  if (owner != nullptr) {
    if (disabled_owner) owner->setEnabled(true);
    // The owner is activated only if this window was the active one, so the focus is not taken
    // from another window. It must be enabled before this.
    if (isActiveWindow() || (frame_window_ != nullptr && frame_window_->mdiArea() != nullptr &&
                             frame_window_->mdiArea()->activeSubWindow() == frame_window_)) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(owner.data()); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
      } else {
        owner->activateWindow();
      }
    }
  }
  DestroyWindow();
  return result;
}

void FGridDlg::DestroyWindow() {
  if (!created_) return;
  // Cleared first, so a second call returns at once.
  created_ = false;
  if (frame_window_ != nullptr) {
    QMdiSubWindow* frame = frame_window_;
    frame->setWidget(nullptr);
    if (QMdiArea* area = frame->mdiArea()) {
      // Applies only while the frame is still active; if DoModal has already activated the owner's
      // sub-window, that choice stands.
      if (area->activeSubWindow() == frame && !previous_active_.isNull() && previous_active_->isVisible() &&
          previous_active_->isEnabled())
        area->setActiveSubWindow(previous_active_);
      area->removeSubWindow(frame);
    }
    delete frame;
  }
  hide();
}

void FGridDlg::EndModalLoop(int result) {
  // Outside DoModal loop_ is null and the call does nothing.
  if (loop_ != nullptr) loop_->exit(result);
}

void FGridDlg::SetCurrentControl(QWidget* control) {
  current_ = control;
  if (control == nullptr) return;
  control->setFocus();
  control->update();
}

void FGridDlg::MoveAmongControls(bool backwards) {
  if (controls_.empty()) return;
  const int count = static_cast<int>(controls_.size());
  const auto at = std::find(controls_.begin(), controls_.end(), current_);
  int index;
  if (at == controls_.end()) {
    index = backwards ? count - 1 : 0;
  } else {
    const int here = static_cast<int>(at - controls_.begin());
    // Wraps at both ends: with three controls, backwards from 0 gives (0 + 3 - 1) % 3 = 2, and
    // forwards from 2 gives 0.
    index = backwards ? (here + count - 1) % count : (here + 1) % count;
  }
  SetCurrentControl(controls_[static_cast<std::size_t>(index)]);
}

std::intptr_t FGridDlg::OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t) {
  if (message == qvtwin::kWmKeyDown && wparam == static_cast<std::uintptr_t>(qvtwin::kVkTab)) {
    MoveAmongControls((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
    return 1;
  }
  return 0;
}

bool FGridDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const auto it = std::find(controls_.begin(), controls_.end(), watched);
    if (it != controls_.end() && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      // The focus may have moved by a mouse click, so the step starts from the control that got
      // the key.
      current_ = *it;
      MoveAmongControls(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FGridDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    MoveAmongControls(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
    return;
  }
  QWidget::keyPressEvent(event);
}

void FGridDlg::closeEvent(QCloseEvent* event) {
  End();
  // Only asks the loop to end; DoModal takes the window down after exec returns.
  EndModalLoop(kClosedResult);
  event->accept();
}

void FGridDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!grid_created_) return;
  const QSize change = size() - client_size_;
  if (change.isNull()) return;
  // Passing on the change keeps the strip above the grid: from 400 x 300 to 450 x 280 the grid
  // gains 50 in width and loses 20 in height.
  grid_.resize(grid_.width() + change.width(), grid_.height() + change.height());
  client_size_ = size();
}

void FGridDlg::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  grid_.Activate();
}
