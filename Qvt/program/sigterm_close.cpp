#include "Qvt/program/sigterm_close.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>

namespace {

// The pipe's ends, set before the handler is installed and reset after it is removed. The
// handler reads the write end: lock-free atomics are safe to read in a signal handler.
std::atomic<int> termRead{-1};
std::atomic<int> termWrite{-1};
struct sigaction previousAction {};  // the constructor's thread, which also destroys

void OnSigterm(int) {
  const char byte = 1;
  // A full pipe already carries a close request.
  [[maybe_unused]] const ssize_t written = ::write(termWrite.load(), &byte, 1);
}

}  // namespace

SigtermClose::SigtermClose(std::function<void()> onTerm) : onTerm_(std::move(onTerm)) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  termRead.store(ends[0]);
  termWrite.store(ends[1]);
  notifier_ = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char bytes[16];
    while (::read(termRead.load(), bytes, sizeof bytes) > 0) {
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
  ::close(termRead.exchange(-1));
  ::close(termWrite.exchange(-1));
}
