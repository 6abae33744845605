#include "Qvt/program/sigterm_close.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

int termPipe[2] = {-1, -1};
struct sigaction previousAction {};

void OnSigterm(int) {
  const char byte = 1;
  // A full pipe already carries a close request.
  [[maybe_unused]] const ssize_t written = ::write(termPipe[1], &byte, 1);
}

}  // namespace

SigtermClose::SigtermClose(std::function<void()> onTerm) : onTerm_(std::move(onTerm)) {
  if (::pipe2(termPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(termPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char bytes[16];
    while (::read(termPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (onTerm_) onTerm_();
  });
  struct sigaction action {};
  action.sa_handler = OnSigterm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &previousAction);
}

SigtermClose::~SigtermClose() {
  if (notifier_ == nullptr) return;
  sigaction(SIGTERM, &previousAction, nullptr);
  notifier_.reset();
  ::close(termPipe[0]);
  ::close(termPipe[1]);
  termPipe[0] = termPipe[1] = -1;
}
