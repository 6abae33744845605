// SerialPort over a terminal device and termios, and the port map.
//
// - The device is opened non-blocking and in raw mode (no echo, no line editing, no
//   character translation, VMIN 1, VTIME 0): every wait is a poll of our own, so the
//   time-out rules of SerialTimeouts are implemented here and not by the driver.
// - Exclusivity is an flock on the open device. Terminals have TIOCEXCL too, but it does
//   not hold against root and outlives a crashed holder; the flock goes with the file.
// - Wake is an eventfd polled beside the device; it stays set until the next Open, so a
//   Read or Write that starts after it returns at once too.
// - A pseudo-terminal has no control lines: setting DTR and RTS fails there (ENOTTY or
//   EINVAL) and is ignored, so tests can stand a pseudo-terminal in for a port.
#include "platform/comm/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/base/environment.h"
#include "platform/base/last_error.h"
#include "platform/files/file_status_internal.h"

namespace platform {
namespace {

// ---- the port map ----

struct SerialMapEntry {
  std::string name;    // upper case, without ':'
  std::string device;  // absolute device path
};

struct SerialMap {
  bool loaded = false;
  std::vector<SerialMapEntry> entries;
};

std::mutex& SerialMapMutex() {
  static std::mutex mutex;
  return mutex;
}

SerialMap& TheSerialMap() {  // guarded by SerialMapMutex()
  static SerialMap map;
  return map;
}

std::string SerialPortKey(std::string_view name) {
  std::string key;
  for (char c : name) key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c);
  while (!key.empty() && (key.back() == ':' || key.back() == ' ')) key.pop_back();
  return key;
}

FileStatus InstallSerialMap(std::string_view setting) {  // REQUIRES: SerialMapMutex() held
  SerialMap& map = TheSerialMap();
  map.loaded = true;
  map.entries.clear();
  while (!setting.empty()) {
    const std::size_t end = setting.find(';');
    const std::string_view entry = setting.substr(0, end);
    setting = end == std::string_view::npos ? std::string_view() : setting.substr(end + 1);
    if (entry.empty()) continue;
    const std::size_t eq = entry.find('=');
    SerialMapEntry parsed;
    if (eq != std::string_view::npos) {
      parsed.name = SerialPortKey(entry.substr(0, eq));
      parsed.device = std::string(entry.substr(eq + 1));
    }
    if (parsed.name.empty() || parsed.device.empty() || parsed.device[0] != '/') {
      map.entries.clear();
      return LayerStatus(FileCode::kInvalidArgument, "serial port map entry", entry,
                         "not of the form COM1=/dev/device");
    }
    map.entries.push_back(std::move(parsed));
  }
  return FileStatus::Ok();
}

// ---- time-outs ----

using SerialClock = std::chrono::steady_clock;

// Milliseconds until deadline for poll, at least 0.
int SerialPollWait(SerialClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SerialClock::now());
  if (left.count() <= 0) return 0;
  return static_cast<int>(std::min<std::int64_t>(left.count(), 1 << 30));
}

SerialClock::time_point SerialDeadline(std::uint64_t ms) {
  return SerialClock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(
                                  std::min<std::uint64_t>(ms, std::uint64_t{1} << 40)));
}

enum class SerialWaitEnd { kReady, kTimedOut, kWoken, kFailed };

// Waits until fd is ready for `events`, the wake fd fired or the time-out (-1: none)
// passed.
SerialWaitEnd SerialWaitFor(int fd, int wake_fd, short events, int timeout_ms) {
  pollfd fds[2] = {{fd, events, 0}, {wake_fd, POLLIN, 0}};
  for (;;) {
    const int n = ::poll(fds, 2, timeout_ms);
    if (n < 0) {
      if (errno == EINTR) continue;  // a signal: wait again (the time-out starts anew,
      SetLastErrorFromErrno();       // which only lengthens a wait that was cut short)
      return SerialWaitEnd::kFailed;
    }
    if (n == 0) return SerialWaitEnd::kTimedOut;
    if (fds[1].revents != 0) return SerialWaitEnd::kWoken;
    return SerialWaitEnd::kReady;  // also on POLLHUP/POLLERR: the next call tells
  }
}

// ---- termios ----

struct SerialSpeed {
  std::uint32_t baud;
  speed_t code;
};

constexpr SerialSpeed kSerialSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

bool SerialSpeedCode(std::uint32_t baud, speed_t* code) {
  for (const SerialSpeed& speed : kSerialSpeeds) {
    if (speed.baud == baud) {
      *code = speed.code;
      return true;
    }
  }
  return false;
}

// Raises or drops one control line; devices without lines are not an error.
void SetSerialControlLine(int fd, int line, bool on) {
  int bits = line;
  (void)::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits);
}

}  // namespace

FileStatus SetSerialPortMap(std::string_view setting) {
  std::lock_guard<std::mutex> lock(SerialMapMutex());
  return InstallSerialMap(setting);
}

FileStatus SerialDevicePath(std::string_view name, std::string* device) {
  std::lock_guard<std::mutex> lock(SerialMapMutex());
  SerialMap& map = TheSerialMap();
  if (!map.loaded) {
    const std::optional<std::string> value = EnvironmentVariable("QVT_SERIAL_PORTS");
    const FileStatus status = InstallSerialMap(value ? *value : "");
    if (!status.ok()) return status;
  }
  const std::string key = SerialPortKey(name);
  for (const SerialMapEntry& entry : map.entries) {
    if (entry.name == key) {
      *device = entry.device;
      return FileStatus::Ok();
    }
  }
  return LayerStatus(FileCode::kNotFound, "serial port", name, "not mapped in QVT_SERIAL_PORTS");
}

SerialPort::SerialPort() : wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SerialPort::~SerialPort() {
  Close();
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

FileStatus SerialPort::Open(std::string_view name) {
  Close();
  timeouts_ = SerialTimeouts();
  if (wake_fd_ < 0) {
    SetLastError(EMFILE);
    return LayerStatus(FileCode::kIoError, "open serial port", name, "no wake handle");
  }
  std::uint64_t pending = 0;
  while (::read(wake_fd_, &pending, sizeof pending) > 0) {
  }

  std::string device;
  FileStatus status = SerialDevicePath(name, &device);
  if (!status.ok()) {
    SetLastError(ENOENT);
    return status;
  }
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = SetLastErrorFromErrno();
    return ErrnoStatus(error, "open serial port", name);
  }
  if (::isatty(fd) == 0) {
    ::close(fd);
    SetLastError(ENOTTY);
    return ErrnoStatus(ENOTTY, "open serial port", name);
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    SetLastError(error);
    if (error == EWOULDBLOCK) {
      return LayerStatus(FileCode::kShareRefused, "open serial port", name, "in use");
    }
    return ErrnoStatus(error, "open serial port", name);
  }
  fd_ = fd;
  return FileStatus::Ok();
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  ::close(fd_);  // also releases the flock
  fd_ = -1;
}

bool SerialPort::GetSettings(SerialSettings* settings) const {
  termios tio{};
  if (fd_ < 0) {
    SetLastError(EBADF);
    return false;
  }
  if (::tcgetattr(fd_, &tio) != 0) {
    SetLastErrorFromErrno();
    return false;
  }
  const speed_t code = ::cfgetospeed(&tio);
  for (const SerialSpeed& speed : kSerialSpeeds) {
    if (speed.code == code) settings->baud = speed.baud;
  }
  switch (tio.c_cflag & CSIZE) {
    case CS5: settings->data_bits = 5; break;
    case CS6: settings->data_bits = 6; break;
    case CS7: settings->data_bits = 7; break;
    default: settings->data_bits = 8; break;
  }
  if ((tio.c_cflag & PARENB) == 0) {
    settings->parity = SerialParity::kNone;
  } else if ((tio.c_cflag & CMSPAR) != 0) {
    settings->parity = (tio.c_cflag & PARODD) != 0 ? SerialParity::kMark : SerialParity::kSpace;
  } else {
    settings->parity = (tio.c_cflag & PARODD) != 0 ? SerialParity::kOdd : SerialParity::kEven;
  }
  settings->stop_bits = (tio.c_cflag & CSTOPB) != 0 ? SerialStopBits::kTwo : SerialStopBits::kOne;
  settings->xon_xoff = (tio.c_iflag & IXON) != 0;
  settings->cts_flow = (tio.c_cflag & CRTSCTS) != 0;
  return true;
}

bool SerialPort::SetSettings(const SerialSettings& settings) {
  termios tio{};
  speed_t speed = B9600;
  if (fd_ < 0) {
    SetLastError(EBADF);
    return false;
  }
  if (!SerialSpeedCode(settings.baud, &speed) || settings.data_bits < 5 || settings.data_bits > 8) {
    SetLastError(EINVAL);
    return false;
  }
  if (::tcgetattr(fd_, &tio) != 0) {
    SetLastErrorFromErrno();
    return false;
  }
  ::cfmakeraw(&tio);
  // VMIN 1 on the non-blocking device: a read without data fails with EAGAIN, and a
  // read of 0 bytes means the line hung up (with VMIN 0 both would read 0 bytes).
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  tio.c_cflag |= kSizes[settings.data_bits - 5];
  switch (settings.parity) {
    case SerialParity::kNone: break;
    case SerialParity::kOdd: tio.c_cflag |= PARENB | PARODD; break;
    case SerialParity::kEven: tio.c_cflag |= PARENB; break;
    case SerialParity::kMark: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SerialParity::kSpace: tio.c_cflag |= PARENB | CMSPAR; break;
  }
  if (settings.parity != SerialParity::kNone) tio.c_iflag |= INPCK;
  if (settings.stop_bits != SerialStopBits::kOne) tio.c_cflag |= CSTOPB;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (settings.xon_xoff) tio.c_iflag |= IXON | IXOFF;
  if (settings.cts_flow || settings.rts == SerialLine::kHandshake) tio.c_cflag |= CRTSCTS;
  if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 ||
      ::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    SetLastErrorFromErrno();
    return false;
  }
  if (settings.dtr != SerialLine::kHandshake) SetSerialControlLine(fd_, TIOCM_DTR, settings.dtr != SerialLine::kOff);
  if (settings.rts == SerialLine::kOn || settings.rts == SerialLine::kOff) {
    SetSerialControlLine(fd_, TIOCM_RTS, settings.rts == SerialLine::kOn);
  }
  return true;
}

int SerialPort::Read(void* buffer, std::size_t n, std::size_t* done) {
  *done = 0;
  if (fd_ < 0) {
    SetLastError(EBADF);
    return EBADF;
  }
  const SerialTimeouts t = timeouts_;
  const bool at_once = t.read_interval == kSerialTimeoutMax && t.read_total_multiplier == 0 &&
                       t.read_total_constant == 0;
  const bool first_bytes = t.read_interval == kSerialTimeoutMax &&
                           t.read_total_multiplier == kSerialTimeoutMax &&
                           t.read_total_constant != 0 && t.read_total_constant != kSerialTimeoutMax;
  const bool has_total = !first_bytes && (t.read_total_multiplier != 0 || t.read_total_constant != 0);
  const bool has_interval = !first_bytes && !at_once && t.read_interval != 0;
  const SerialClock::time_point total_end =
      first_bytes ? SerialDeadline(t.read_total_constant)
                  : SerialDeadline(std::uint64_t{t.read_total_multiplier} * n + t.read_total_constant);
  SerialClock::time_point interval_end{};

  auto* bytes = static_cast<unsigned char*>(buffer);
  while (*done < n) {
    const ssize_t got = ::read(fd_, bytes + *done, n - *done);
    if (got > 0) {
      *done += static_cast<std::size_t>(got);
      if (at_once || first_bytes) break;
      if (has_interval) interval_end = SerialDeadline(t.read_interval);
      continue;
    }
    if (got == 0) {  // end of file: the other side of the line is gone
      SetLastError(EIO);
      return EIO;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return SetLastErrorFromErrno();
    if (at_once) break;

    int wait_ms = -1;
    if (first_bytes || has_total) wait_ms = SerialPollWait(total_end);
    if (has_interval && *done > 0) {
      const int interval_ms = SerialPollWait(interval_end);
      wait_ms = wait_ms < 0 ? interval_ms : std::min(wait_ms, interval_ms);
    }
    if (wait_ms == 0) break;  // a time-out ended the read
    switch (SerialWaitFor(fd_, wake_fd_, POLLIN, wait_ms)) {
      case SerialWaitEnd::kReady: break;
      case SerialWaitEnd::kTimedOut: return 0;
      case SerialWaitEnd::kWoken: SetLastError(ECANCELED); return ECANCELED;
      case SerialWaitEnd::kFailed: return LastError();
    }
  }
  return 0;
}

int SerialPort::Write(const void* data, std::size_t n, std::size_t* done) {
  *done = 0;
  if (fd_ < 0) {
    SetLastError(EBADF);
    return EBADF;
  }
  const SerialTimeouts t = timeouts_;
  const bool has_total = t.write_total_multiplier != 0 || t.write_total_constant != 0;
  const SerialClock::time_point total_end =
      SerialDeadline(std::uint64_t{t.write_total_multiplier} * n + t.write_total_constant);
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (*done < n) {
    const ssize_t put = ::write(fd_, bytes + *done, n - *done);
    if (put >= 0) {
      *done += static_cast<std::size_t>(put);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return SetLastErrorFromErrno();
    const int wait_ms = has_total ? SerialPollWait(total_end) : -1;
    if (wait_ms == 0) break;
    switch (SerialWaitFor(fd_, wake_fd_, POLLOUT, wait_ms)) {
      case SerialWaitEnd::kReady: break;
      case SerialWaitEnd::kTimedOut: return 0;
      case SerialWaitEnd::kWoken: SetLastError(ECANCELED); return ECANCELED;
      case SerialWaitEnd::kFailed: return LastError();
    }
  }
  return 0;
}

void SerialPort::Wake() {
  if (wake_fd_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

}  // namespace platform
