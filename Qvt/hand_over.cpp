// Hand-overs over a socket pair (SOCK_STREAM, AF_UNIX): the peer credentials of a pair
// are those of the process that made it, whatever happened to that process since.
#include "Qvt/hand_over.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <utility>

#include "Qvtcom/base/c_numbers.h"

namespace {

bool HoldsLineBreak(const std::string& value) { return value.find_first_of("\r\n") != std::string::npos; }

bool WriteAllTo(int descriptor, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(descriptor, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The descriptor the variable names: a number from 3 up.
int NamedDescriptor(const char* text) {
  bool found = false;
  const std::int64_t number = qvtcom::ParseCLong(text, &found);
  if (!found || number < 3 || number > INT_MAX) return -1;
  if (std::to_string(number) != text) return -1;  // nothing around the digits
  return static_cast<int>(number);
}

// A Unix socket whose peer ran under the account; *maker is the peer's process.
bool IsChannelOf(int descriptor, uid_t account, pid_t* maker) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  int domain = 0;
  socklen_t length = sizeof domain;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0 || domain != AF_UNIX) return false;
  struct ucred peer {};
  length = sizeof peer;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer ||
      peer.uid != account)
    return false;
  *maker = peer.pid;
  return true;
}

// Everything up to the end of the channel; nullopt when it is longer than allowed or
// does not end in time.
std::optional<std::string> ReadChannel(int descriptor) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kHandOverWaitMilliseconds);
  std::string text;
  char chunk[1024];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    struct pollfd ready = {descriptor, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    const ssize_t n = ::recv(descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > kLongestHandOver) return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> HandOverText(const HandOverValues& values) {
  const std::pair<const char*, const std::string*> lines[] = {
      {"CurrentUser", &values.userId},
      {"Mandant", &values.mandant},
      {"MandantName", &values.mandantName},
      {"UserDate", &values.date},
      {"Token", &values.token},
  };
  std::string text;
  for (const auto& [name, value] : lines) {
    if (HoldsLineBreak(*value)) return std::nullopt;
    text += std::string(name) + "=" + *value + "\n";
  }
  if (text.size() > kLongestHandOver) return std::nullopt;
  return text;
}

std::optional<HandOverValues> ParseHandOver(std::string_view text) {
  if (text.size() > kLongestHandOver) return std::nullopt;
  HandOverValues values;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut off
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = line.substr(0, equals);
    const std::string value(line.substr(equals + 1));
    if (HoldsLineBreak(value)) return std::nullopt;
    if (name == "CurrentUser") values.userId = value;
    else if (name == "Mandant") values.mandant = value;
    else if (name == "MandantName") values.mandantName = value;
    else if (name == "UserDate") values.date = value;
    else if (name == "Token") values.token = value;
  }
  if (values.userId.empty()) return std::nullopt;
  return values;
}

HandOverChannel::HandOverChannel(HandOverChannel&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), token_(std::move(other.token_)) {}

HandOverChannel& HandOverChannel::operator=(HandOverChannel&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    token_ = std::move(other.token_);
  }
  return *this;
}

HandOverChannel::~HandOverChannel() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

HandOverChannel MakeHandOver(const HandOverValues& values) {
  const std::optional<std::string> text = HandOverText(values);
  if (!text) return {};
  int pair[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return {};
  HandOverChannel reading(pair[1], values.token);
  // The text is far below a socket's buffer: it is written whole without a reader.
  const bool written = WriteAllTo(pair[0], *text);
  ::close(pair[0]);
  if (!written) return {};
  return reading;
}

bool HandOverOffered() { return std::getenv(kHandOverVariable) != nullptr; }

std::optional<HandOverValues> TakeHandOver(uid_t account) {
  const char* named = std::getenv(kHandOverVariable);
  if (named == nullptr) return std::nullopt;
  const int descriptor = NamedDescriptor(named);
  ::unsetenv(kHandOverVariable);
  // A descriptor that is no channel of this account is none of ours to close.
  pid_t maker = 0;
  if (descriptor < 0 || !IsChannelOf(descriptor, account, &maker)) return std::nullopt;
  const std::optional<std::string> text = ReadChannel(descriptor);
  ::close(descriptor);
  if (!text) return std::nullopt;
  std::optional<HandOverValues> values = ParseHandOver(*text);
  if (values) values->issuer = maker;
  return values;
}
