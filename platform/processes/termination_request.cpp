// The self-pipe for SIGTERM. The handler finds the write end in an atomic (lock-free
// atomics are safe to read in a signal handler); it is set before the handler is
// installed and cleared after the previous handler is back, so a late signal never
// writes into a closed or reused descriptor. The pipe is non-blocking at both ends: a
// full pipe already carries a request, and Take stops at empty.
#include "platform/processes/termination_request.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/processes/stop_deadline.h"

namespace platform {

namespace {

std::atomic<int> requestWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<StopDeadline*> requestDeadline{nullptr};
static_assert(std::atomic<StopDeadline*>::is_always_lock_free);

void OnTerminationSignal(int) {
  const int saved = errno;  // the interrupted code may be about to read errno
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(requestWriteEnd.load(), &byte, 1);
  if (StopDeadline* deadline = requestDeadline.load()) deadline->Requested();
  errno = saved;
}

}  // namespace

struct TerminationRequests::Installation {
  int readEnd = -1;
  int writeEnd = -1;
  struct sigaction previous {};
};

TerminationRequests::TerminationRequests(std::chrono::milliseconds grace) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  if (grace.count() > 0) {
    deadline_ = std::make_unique<StopDeadline>(SIGTERM, grace);
    requestDeadline.store(deadline_.get());
  }
  auto installation = std::make_unique<Installation>();
  installation->readEnd = ends[0];
  installation->writeEnd = ends[1];
  requestWriteEnd.store(ends[1]);
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(SIGTERM, &action, &installation->previous) != 0) {
    requestWriteEnd.store(-1);
    requestDeadline.store(nullptr);
    ::close(ends[0]);
    ::close(ends[1]);
    return;
  }
  installation_ = std::move(installation);
}

TerminationRequests::~TerminationRequests() {
  if (installation_ == nullptr) return;
  ::sigaction(SIGTERM, &installation_->previous, nullptr);
  requestWriteEnd.store(-1);
  requestDeadline.store(nullptr);
  ::close(installation_->readEnd);
  ::close(installation_->writeEnd);
}

bool TerminationRequests::Installed() const { return installation_ != nullptr; }

std::intptr_t TerminationRequests::WatchedHandle() const {
  return installation_ == nullptr ? -1 : installation_->readEnd;
}

bool TerminationRequests::Take() {
  if (installation_ == nullptr) return false;
  bool came = false;
  char bytes[16];
  while (::read(installation_->readEnd, bytes, sizeof bytes) > 0) came = true;
  if (came && deadline_ != nullptr) deadline_->Taken();
  return came;
}

}  // namespace platform
