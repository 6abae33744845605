// PseudoTerminal over posix_openpt.
#include "testsupport/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace qvttest {

PseudoTerminal::PseudoTerminal() {
  // O_NOCTTY keeps the pair from becoming the test process's controlling terminal. O_CLOEXEC keeps
  // the descriptor out of programs the test starts, where a copy would hold the line open after
  // HangUp.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return;
  }
  char name[128] = {};
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    ADD_FAILURE() << "no pseudo-terminal name";
    return;
  }
  device_ = name;
}

PseudoTerminal::~PseudoTerminal() { HangUp(); }

void PseudoTerminal::Send(const std::string& bytes) {
  ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::string PseudoTerminal::Receive(std::size_t count, std::chrono::milliseconds limit) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // Also keeps a negative timeout from poll, which would wait without end.
    if (left.count() <= 0) break;
    pollfd fd = {master_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    // The cap leaves bytes beyond `count` queued for the next Receive: for 300, a full first read
    // of 256 is followed by one of at most 44.
    const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

void PseudoTerminal::HangUp() {
  if (master_ >= 0) ::close(master_);
  // A second call, such as the destructor's, then closes nothing.
  master_ = -1;
}

}  // namespace qvttest
