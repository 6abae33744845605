#include "platform/window/first_shown.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace qvtwin {

namespace {

// Watches the window for its first paint and runs the work once, from the event loop
// after that paint (the frame reaches the display first), or when the latest time is up.
class FirstShownWatch final : public QObject {
 public:
  FirstShownWatch(QWidget& window, std::function<void()> work, int latestMs)
      : QObject(&window), window_(window), work_(std::move(work)) {
    latest_.setSingleShot(true);
    // A window already on the screen (it was shown while a box of the start was open)
    // paints no first time any more.
    if (window.isVisible() && window.windowHandle() != nullptr && window.windowHandle()->isExposed()) {
      due_ = true;
      QTimer::singleShot(0, this, [this] { Run(); });
      return;
    }
    window.installEventFilter(this);
    QObject::connect(&latest_, &QTimer::timeout, this, [this] { Run(); });
    latest_.start(latestMs);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Paint && !due_) {
      due_ = true;
      window_.removeEventFilter(this);
      QTimer::singleShot(0, this, [this] { Run(); });
    }
    return false;
  }

 private:
  void Run() {
    if (ran_) return;
    ran_ = true;
    latest_.stop();
    window_.removeEventFilter(this);
    const std::function<void()> work = std::move(work_);
    deleteLater();
    work();
  }

  QWidget& window_;
  std::function<void()> work_;
  QTimer latest_;
  bool due_ = false;
  bool ran_ = false;
};

}  // namespace

void AfterFirstShown(QWidget& window, std::function<void()> work, int latestMs) {
  new FirstShownWatch(window, std::move(work), latestMs);
}

}  // namespace qvtwin
