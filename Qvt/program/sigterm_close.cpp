// The platform's termination requests watched by the event loop: the notifier fires on
// the GUI thread once the signal handler has written into the request pipe.
#include "Qvt/program/sigterm_close.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <chrono>
#include <utility>

#include "platform/processes/termination_request.h"

namespace {

// Cancels every dialog that shows, once its own event loop runs.
class BoxCanceller final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isWindow())
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
    return false;
  }
};

// A GUI thread held up elsewhere (a load, a call that waits) takes no request; the
// program then ends all the same, by the signal.
constexpr std::chrono::seconds kTermGrace{5};

}  // namespace

SigtermClose::SigtermClose(std::function<void()> onTerm)
    : onTerm_(std::move(onTerm)), requests_(std::make_unique<platform::TerminationRequests>(kTermGrace)) {
  if (!requests_->Installed()) return;
  notifier_ = std::make_unique<QSocketNotifier>(requests_->WatchedHandle(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    if (!requests_->Take()) return;
    if (!stopping_) {
      stopping_ = true;
      boxCanceller_ = std::make_unique<BoxCanceller>();
      if (qApp != nullptr) qApp->installEventFilter(boxCanceller_.get());
    }
    if (onTerm_) onTerm_();
  });
}

// The notifier goes before the pipe it watches.
SigtermClose::~SigtermClose() {
  boxCanceller_.reset();  // leaves the application's filters with its destruction
  notifier_.reset();
  requests_.reset();
}
