// Channels over a socket pair (SOCK_STREAM, AF_UNIX): the peer credentials of a pair are
// those of the process that made it, whatever happened to that process since.
#include "platform/processes/handed_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

namespace {

// send may take only part of the bytes, so the loop goes on from `done`. Empty input succeeds
// without a send. MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that
// could end the process.
bool WriteAllTo(int descriptor, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(descriptor, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A Unix socket whose peer ran under the account; *maker is the peer's process.
bool IsChannelOf(int descriptor, uid_t account, pid_t* maker) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  int domain = 0;
  socklen_t length = sizeof domain;
  // S_ISSOCK also holds for network sockets, so the domain is asked as well.
  if (::getsockopt(descriptor, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0 || domain != AF_UNIX) return false;
  struct ucred peer {};
  // getsockopt overwrites the length, so it is set anew for the larger struct.
  length = sizeof peer;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer ||
      peer.uid != account)
    return false;
  *maker = peer.pid;
  return true;
}

std::optional<std::string> ReadChannel(int descriptor, int wait_milliseconds, std::size_t longest) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers the whole read: with 500 ms allowed and 200 ms used by the first chunk,
  // the next poll waits at most 300.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_milliseconds);
  std::string text;
  char chunk[1024];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    struct pollfd ready = {descriptor, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    // MSG_DONTWAIT keeps a stale readiness report from blocking past the deadline; EAGAIN leads
    // back to poll.
    const ssize_t n = ::recv(descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return std::nullopt;
    // Only the end of the stream yields the text; a time-out or error drops what was read.
    if (n == 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
    // Checked after appending, so exactly `longest` bytes pass and the text overshoots by at most
    // one chunk.
    if (text.size() > longest) return std::nullopt;
  }
}

}  // namespace

int MakeFilledChannel(std::string_view bytes) {
  int pair[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  // Nothing reads the other end yet, so a blocking send that outgrew the socket's buffer would
  // never return.
  const bool written = WriteAllTo(pair[0], bytes);
  ::close(pair[0]);
  if (!written) {
    ::close(pair[1]);
    return -1;
  }
  return pair[1];
}

void CloseChannel(int descriptor) {
  // Accepts the -1 of a failed MakeFilledChannel.
  if (descriptor >= 0) ::close(descriptor);
}

std::optional<std::string> TakeChannel(int descriptor, uid_t account, int wait_milliseconds,
                                       std::size_t longest, pid_t* maker) {
  // *maker is set once this check passes, even if the read then fails.
  if (descriptor < 0 || !IsChannelOf(descriptor, account, maker)) return std::nullopt;
  std::optional<std::string> text = ReadChannel(descriptor, wait_milliseconds, longest);
  ::close(descriptor);
  return text;
}

}  // namespace platform
