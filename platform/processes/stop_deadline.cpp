// The deadline's thread sleeps in poll on two pipes: the request pipe, written by
// Requested (a write is safe in a signal handler), and the control pipe, written by Taken
// and by the destructor. Counters tell a request that was taken before the thread looked
// from one that is still open, so that the order in which it sees the pipes does not matter.
#include "platform/processes/stop_deadline.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {

constexpr char kTakenByte = 't';
constexpr char kStopByte = 's';

void WriteByte(int fd, char byte) {
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

// Ends the process as the signal's default action does: no handler of the program runs,
// and the exit status says which signal ended it.
[[noreturn]] void EndBySignal(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  // To this thread: a thread of the program that waits for the signal in sigwait would
  // take a signal sent to the process.
  ::raise(signal_number);
  std::_Exit(128 + signal_number);  // not reached: the default action ends the process
}

}  // namespace

struct StopDeadline::Watch {
  int signal_number = 0;
  std::chrono::milliseconds grace{};
  int request_read = -1;
  int request_write = -1;
  int control_read = -1;
  int control_write = -1;
  std::atomic<std::uint32_t> requests{0};
  std::atomic<std::uint32_t> taken{0};
  std::thread thread;

  // Reads what the control pipe holds; false once the stop byte came.
  bool DrainControl() const {
    char bytes[16];
    for (ssize_t got; (got = ::read(control_read, bytes, sizeof bytes)) > 0;)
      for (ssize_t i = 0; i < got; ++i)
        if (bytes[i] == kStopByte) return false;
    return true;
  }

  void Run() {
    for (;;) {
      pollfd watched[2] = {{request_read, POLLIN, 0}, {control_read, POLLIN, 0}};
      if (::poll(watched, 2, -1) < 0) continue;
      if ((watched[1].revents & POLLIN) != 0 && !DrainControl()) return;
      if ((watched[0].revents & POLLIN) == 0) continue;
      char bytes[16];
      while (::read(request_read, bytes, sizeof bytes) > 0) {
      }
      const std::uint32_t seen = requests.load();
      const auto deadline = std::chrono::steady_clock::now() + grace;
      while (static_cast<std::int32_t>(taken.load() - seen) < 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) EndBySignal(signal_number);
        pollfd control{control_read, POLLIN, 0};
        if (::poll(&control, 1, static_cast<int>(left.count()) + 1) > 0 && !DrainControl()) return;
      }
    }
  }
};

StopDeadline::StopDeadline(int signal_number, std::chrono::milliseconds grace)
    : watch_(std::make_unique<Watch>()) {
  watch_->signal_number = signal_number;
  watch_->grace = grace;
  int request[2];
  int control[2];
  if (::pipe2(request, O_CLOEXEC | O_NONBLOCK) != 0) return;
  if (::pipe2(control, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(request[0]);
    ::close(request[1]);
    return;
  }
  watch_->request_read = request[0];
  watch_->request_write = request[1];
  watch_->control_read = control[0];
  watch_->control_write = control[1];
  // The deadline's thread takes no stop signal itself: those belong to the program's own
  // handling, whose taking the deadline waits for.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  watch_->thread = std::thread([watch = watch_.get()] { watch->Run(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

StopDeadline::~StopDeadline() {
  if (watch_->thread.joinable()) {
    WriteByte(watch_->control_write, kStopByte);
    watch_->thread.join();
  }
  for (int fd : {watch_->request_read, watch_->request_write, watch_->control_read, watch_->control_write})
    if (fd >= 0) ::close(fd);
}

void StopDeadline::Requested() {
  watch_->requests.fetch_add(1);
  WriteByte(watch_->request_write, 1);
}

void StopDeadline::Taken() {
  watch_->taken.store(watch_->requests.load());
  WriteByte(watch_->control_write, kTakenByte);
}

}  // namespace platform
