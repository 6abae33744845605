// The platform's termination requests watched by the event loop: the notifier fires on
// the GUI thread once the signal handler has written into the request pipe.
#include "Qvt/program/sigterm_close.h"

#include <QSocketNotifier>
#include <utility>

#include "platform/processes/termination_request.h"

SigtermClose::SigtermClose(std::function<void()> onTerm)
    : onTerm_(std::move(onTerm)), requests_(std::make_unique<platform::TerminationRequests>()) {
  if (!requests_->Installed()) return;
  notifier_ = std::make_unique<QSocketNotifier>(requests_->WatchedHandle(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    if (requests_->Take() && onTerm_) onTerm_();
  });
}

// The notifier goes before the pipe it watches.
SigtermClose::~SigtermClose() {
  notifier_.reset();
  requests_.reset();
}
