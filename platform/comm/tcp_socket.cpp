// TcpSocket over POSIX sockets. Linux notes:
// - errno numbers are translated once, in SocketErrorFromErrno, to the Windows Sockets
//   numbers that the callers' error texts name; an unlisted errno becomes 10000 + errno.
// - Sends use MSG_NOSIGNAL: a peer that closed gives EPIPE (reported as "reset"), never
//   SIGPIPE, which would end the whole process.
// - Sends and receives pass MSG_DONTWAIT. A connection (accepted or connected) stays a
//   blocking socket otherwise, so that ReceiveWaiting can sleep in recv itself; Interrupt
//   ends that sleep with a shutdown of the receiving side, which a waiting recv sees at once.
// - The wake is an eventfd polled beside the socket: it plays the part of setting a
//   socket's network event from another thread, which is how a waiting read is released.
#include "platform/comm/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Each thread has its own value, so one thread's failure does not overwrite the number another is
// about to read. A successful call leaves it as it was; look at it only after a failure.
thread_local int tls_socket_last_error = 0;

struct ErrnoToSocketError {
  int errno_value;
  int socket_error;
};

// On Linux EAGAIN and EWOULDBLOCK are the same number, so the one entry covers both and gives
// kSocketWouldBlock.
constexpr ErrnoToSocketError kSocketErrnoTable[] = {
    {EINTR, 10004},        {EBADF, 10009},        {EACCES, 10013},
    {EFAULT, 10014},       {EINVAL, 10022},       {EMFILE, 10024},
    {EWOULDBLOCK, 10035},  {EINPROGRESS, 10036},  {EALREADY, 10037},
    {ENOTSOCK, 10038},     {EMSGSIZE, 10040},     {ENOPROTOOPT, 10042},
    {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},     {ENETUNREACH, 10051},  {ECONNABORTED, 10053},
    {ECONNRESET, 10054},   {EPIPE, 10054},        {ENOBUFS, 10055},
    {EISCONN, 10056},      {ENOTCONN, 10057},     {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061}, {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},
};

// Call this directly after the failed system call, since a later call may overwrite errno. An
// errno outside the table keeps its own number visible: ENOMEM, 12 on Linux, becomes 10012.
int SocketErrorFromErrno() {
  const int e = errno;
  int result = 10000 + e;
  for (const auto& entry : kSocketErrnoTable) {
    if (entry.errno_value == e) {
      result = entry.socket_error;
      break;
    }
  }
  tls_socket_last_error = result;
  return result;
}

// Records an error that did not come from errno, so that the return value and LastSocketError
// agree.
int SocketFail(int error) {
  tls_socket_last_error = error;
  return error;
}

// Turns a time-out into poll's int argument, where -1 means no limit. kInfinite is tested first so
// that it is not clamped like an ordinary count; a negative time becomes 0, which polls once
// without sleeping, and a count above 2147483647 is cut to that.
int SocketPollTimeout(Milliseconds timeout) {
  if (timeout == kInfinite) return -1;
  const auto ms = timeout.count();
  return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms < 0 ? 0 : ms);
}

bool SocketResolveIPv4(const char* host, in_addr* out) {
  // A dotted address is taken as it stands, without a name lookup.
  if (inet_pton(AF_INET, host, out) == 1) return true;
  addrinfo hints{};
  // Asking for AF_INET alone is what makes the cast to sockaddr_in below valid. Of several
  // addresses the first is used.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  *out = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

// Reads the flags first and adds O_NONBLOCK to them, because F_SETFL replaces the whole set.
int SocketSetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return SocketErrorFromErrno();
  return 0;
}

}  // namespace

int LastSocketError() { return tls_socket_last_error; }
void SetLastSocketError(int error) { tls_socket_last_error = error; }

// The non-blocking flag matters to ClearWake: reading an eventfd whose count is 0 would otherwise
// sleep until the next Wake.
TcpSocket::TcpSocket() : wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TcpSocket::~TcpSocket() {
  Close();
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void TcpSocket::ReplaceHandle(int fd, bool connection) {
  std::lock_guard<std::mutex> guard(handle_mutex_);
  // Connect passes the handle already held, just to mark it as a connection; the comparison keeps
  // that handle from being closed here.
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
  waits_in_receive_ = connection;
}

int TcpSocket::Open() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The error is taken before ReplaceHandle, whose close could change errno. When socket fails, fd
  // is -1, so the old handle is closed and the object is left without one.
  const int error = fd < 0 ? SocketErrorFromErrno() : 0;
  ReplaceHandle(fd, false);
  return error;
}

int TcpSocket::Bind(std::uint16_t port, const char* address) {
  const int on = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  where.sin_addr.s_addr = htonl(INADDR_ANY);
  // Without an address INADDR_ANY stays in place. The shared resolver means a host name works here
  // as well as a dotted address.
  if (address != nullptr && address[0] != 0 && !SocketResolveIPv4(address, &where.sin_addr)) {
    return SocketFail(kSocketInvalidArgument);
  }
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
    return SocketErrorFromErrno();
  }
  return 0;
}

int TcpSocket::Listen(int backlog) {
  if (listen(fd_, backlog) != 0) return SocketErrorFromErrno();
  // The listening socket itself is made non-blocking, so Accept returns kSocketWouldBlock at once
  // when no connection is pending.
  return SocketSetNonBlocking(fd_);
}

std::uint16_t TcpSocket::LocalPort() const {
  sockaddr_in where{};
  socklen_t length = sizeof where;
  // A failure gives 0 and leaves the thread's last socket error alone.
  if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&where), &length) != 0) return 0;
  return ntohs(where.sin_port);
}

int TcpSocket::Accept(TcpSocket& into, std::string* peerText) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  // On Linux an accepted socket does not inherit O_NONBLOCK from the listening one. Adding
  // SOCK_NONBLOCK here would break ReceiveWaiting, which needs recv to sleep.
  const int fd = accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  if (fd < 0) return SocketErrorFromErrno();
  into.ReplaceHandle(fd, true);
  if (peerText != nullptr) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    *peerText = text;
  }
  return 0;
}

int TcpSocket::Connect(const char* host, std::uint16_t port) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  if (host == nullptr || !SocketResolveIPv4(host, &where.sin_addr)) {
    return SocketFail(kSocketInvalidArgument);
  }
  int rc;
  do {
    rc = connect(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return SocketErrorFromErrno();
  // The same handle is kept; the mark set here is what lets Interrupt act on it and WaitsInReceive
  // answer true.
  ReplaceHandle(fd_, true);
  return 0;
}

// May take fewer than n bytes when the send buffer is nearly full; the caller sends the rest,
// starting at *done.
int TcpSocket::Send(const void* data, std::size_t n, std::size_t* done) {
  *done = 0;
  const ssize_t sent = send(fd_, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent < 0) {
    // A signal before any byte moved is reported as "would block", so the caller's usual wait and
    // retry covers it.
    if (errno == EINTR) return SocketFail(kSocketWouldBlock);
    return SocketErrorFromErrno();
  }
  *done = static_cast<std::size_t>(sent);
  return 0;
}

int TcpSocket::Receive(void* buffer, std::size_t n, std::size_t* done) {
  *done = 0;
  const ssize_t got = recv(fd_, buffer, n, MSG_DONTWAIT);
  if (got < 0) {
    if (errno == EINTR) return SocketFail(kSocketWouldBlock);
    return SocketErrorFromErrno();
  }
  *done = static_cast<std::size_t>(got);
  return 0;
}

int TcpSocket::ReceiveWaiting(void* buffer, std::size_t n, std::size_t* done) {
  *done = 0;
  // handle_mutex_ must not be held here: Interrupt takes it, and would then be stuck behind the
  // very sleep it has to end.
  const ssize_t got = recv(fd_, buffer, n, 0);
  if (got < 0) {
    if (errno == EINTR) return SocketFail(kSocketWouldBlock);
    return SocketErrorFromErrno();
  }
  *done = static_cast<std::size_t>(got);
  return 0;
}

void TcpSocket::Interrupt() {
  std::lock_guard<std::mutex> guard(handle_mutex_);
  // The mark keeps a listening or unconnected socket from being shut down. With no handle, or
  // after Close, this does nothing.
  if (fd_ >= 0 && waits_in_receive_) (void)shutdown(fd_, SHUT_RD);
}

bool TcpSocket::PendingHolds(char byte, std::size_t within) {
  // The buffer is allocated before the lock is taken, so the lock covers little more than one recv
  // that does not sleep.
  std::vector<char> bytes(within);
  std::lock_guard<std::mutex> guard(handle_mutex_);
  if (fd_ < 0 || within == 0) return false;
  // MSG_PEEK leaves the bytes for the next receive. The lock keeps the handle from being replaced
  // meanwhile. No data, end of stream and an error all answer false, without touching the last
  // socket error.
  const ssize_t got = recv(fd_, bytes.data(), bytes.size(), MSG_PEEK | MSG_DONTWAIT);
  return got > 0 && std::memchr(bytes.data(), byte, static_cast<std::size_t>(got)) != nullptr;
}

// Polls the socket and the wake together and reports one result by priority: a wake first, then
// readable bytes, then a close, then readiness.
SocketReady TcpSocket::Wait(bool forWrite, Milliseconds timeout) {
  pollfd fds[2] = {};
  fds[0].fd = fd_;
  fds[0].events = static_cast<short>((forWrite ? POLLOUT : POLLIN) | POLLRDHUP);
  fds[1].fd = wake_fd_;
  fds[1].events = POLLIN;
  int rc;
  do {
    rc = poll(fds, 2, SocketPollTimeout(timeout));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    SocketErrorFromErrno();
    return SocketReady::kFailed;
  }
  if (rc == 0) return SocketReady::kTimedOut;
  // A wake wins even when the socket is ready too. It stays set, so further waits return kWoken at
  // once until ClearWake is called.
  if ((fds[1].revents & POLLIN) != 0) return SocketReady::kWoken;
  // Bytes still waiting are delivered before the close is reported.
  if (!forWrite && (fds[0].revents & POLLIN) != 0) return SocketReady::kReady;
  // A read wait can also answer kReady for a closed peer, since end of stream counts as readable;
  // Receive then gives 0 bytes. A write wait reports the close even if the socket could still take
  // bytes.
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0) return SocketReady::kClosed;
  return SocketReady::kReady;
}

// Adds 1 to the eventfd's count, which must be written as exactly 8 bytes. A Wake made before Wait
// starts is not lost, because the count stays above 0.
void TcpSocket::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

void TcpSocket::ClearWake() {
  // One read sets the count back to 0, so three Wakes need one ClearWake. With none pending the
  // read fails at once and changes nothing.
  std::uint64_t value = 0;
  [[maybe_unused]] const ssize_t got = ::read(wake_fd_, &value, sizeof value);
}

int TcpSocket::Shutdown() {
  if (shutdown(fd_, SHUT_WR) != 0) return SocketErrorFromErrno();
  return 0;
}

void TcpSocket::Close() {
  // Going through ReplaceHandle closes the handle under the lock, so Interrupt and PendingHolds
  // see either the open handle or -1. A second Close does nothing.
  if (fd_ >= 0) ReplaceHandle(-1, false);
}

int TcpSocket::SetNoDelay(bool on) {
  const int value = on ? 1 : 0;
  if (setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) != 0) {
    return SocketErrorFromErrno();
  }
  return 0;
}

int TcpSocket::SetKeepAlive(bool on, std::uint32_t timeMs, std::uint32_t intervalMs) {
  const int always = 1;
  if (setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &always, sizeof always) != 0) {
    return SocketErrorFromErrno();
  }
  const int value = on ? 1 : 0;
  // The kernel takes whole seconds and refuses 0, so the milliseconds are cut down and raised to
  // at least 1: 30000 gives 30, 1500 gives 1 and 500 gives 1.
  const int idle = static_cast<int>(timeMs / 1000 > 0 ? timeMs / 1000 : 1);
  const int interval = static_cast<int>(intervalMs / 1000 > 0 ? intervalMs / 1000 : 1);
  // The first option that fails ends the chain; those set before it stay set.
  if (setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) != 0 ||
      setsockopt(fd_, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0 ||
      setsockopt(fd_, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0) {
    return SocketErrorFromErrno();
  }
  return 0;
}

}  // namespace platform
