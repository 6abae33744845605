// Serial ports in our terms: a port is opened by its system name ("COM1"), which the port
// map turns into a terminal device, as the drive map does for drive letters; its line
// settings come from a text in the mode-command syntax ("baud=9600 parity=n data=8
// stop=1", or the short form "9600,n,8,1"); reads and writes follow the time-out rules
// of SerialTimeouts.
//
// Thread safety: one Read and one Write may run at the same time on two threads, and
// Wake may be called from any thread; every other member by one thread at a time, with
// no Read or Write running.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/files/file_status.h"

namespace platform {

enum class SerialParity : std::uint8_t { kNone, kOdd, kEven, kMark, kSpace };
enum class SerialStopBits : std::uint8_t { kOne, kOnePointFive, kTwo };
// A control line: held off or on, or driven by the flow control (handshake), or raised
// while sending (toggle, RTS only).
enum class SerialLine : std::uint8_t { kOff, kOn, kHandshake, kToggle };

struct SerialSettings {
  std::uint32_t baud = 9600;
  SerialParity parity = SerialParity::kNone;
  std::uint8_t data_bits = 8;  // 5 to 8
  SerialStopBits stop_bits = SerialStopBits::kOne;
  bool xon_xoff = false;       // software flow control in both directions
  bool cts_flow = false;       // output waits for CTS
  bool dsr_flow = false;       // output waits for DSR
  bool dsr_sensitive = false;  // input only while DSR is on
  SerialLine dtr = SerialLine::kOn;
  SerialLine rts = SerialLine::kOn;
};

inline constexpr std::uint32_t kSerialTimeoutMax = 0xFFFFFFFFu;

// Time-outs in milliseconds, with the meaning serial programs expect:
// - read: a read ends when n bytes arrived, when the gap between two bytes passes
//   read_interval (0: no limit), or when read_total_multiplier * n + read_total_constant
//   passed (both 0: no limit). Two special forms: read_interval kSerialTimeoutMax with
//   both totals 0 returns at once with what is there; read_interval and
//   read_total_multiplier kSerialTimeoutMax with a constant between them returns as
//   soon as bytes are there and waits at most the constant for the first one.
// - write: ends when write_total_multiplier * n + write_total_constant passed (both 0:
//   no limit).
struct SerialTimeouts {
  std::uint32_t read_interval = 0;
  std::uint32_t read_total_multiplier = 0;
  std::uint32_t read_total_constant = 0;
  std::uint32_t write_total_multiplier = 0;
  std::uint32_t write_total_constant = 0;
};

// Applies a mode-command text to settings and timeouts, leaving what it does not name.
// A leading device name ("com1:" or "com1") is skipped. Keys (any letter case): baud,
// parity (n e o m s), data (5-8), stop (1, 1.5, 2), to (on: a write time-out of 60
// seconds, off: none), xon, odsr, octs, idsr (on/off), dtr (on/off/hs), rts
// (on/off/hs/tg). The short form is "baud[,parity[,data[,stop[,x|p]]]]", where a baud
// rate of two digits stands for its first digits (96 = 9600, 11 = 110). False for a
// word it does not know or a bad value; the outputs are then unspecified.
[[nodiscard]] PLATFORM_API bool ParseSerialMode(std::string_view text, SerialSettings* settings,
                                                SerialTimeouts* timeouts);

// Replaces the port map. `setting` has the form of QVT_SERIAL_PORTS: entries
// "NAME=/dev/device" separated by ';' ("COM1=/dev/ttyUSB0;COM2=/dev/ttyS1"), names in any
// letter case. On a bad entry the map becomes empty and the error is returned.
[[nodiscard]] PLATFORM_API FileStatus SetSerialPortMap(std::string_view setting);

// The device of a port name (letter case ignored, a trailing ':' too). The map is read
// from the environment variable QVT_SERIAL_PORTS at the first use unless SetSerialPortMap
// came first. An unmapped name is kNotFound with a text that names it.
[[nodiscard]] PLATFORM_API FileStatus SerialDevicePath(std::string_view name, std::string* device);

class PLATFORM_API SerialPort {
 public:
  SerialPort();
  ~SerialPort();  // closes the port
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the mapped device of `name` for reading and writing, exclusively: a second
  // open of the same device, in this process or another, is kShareRefused. A device
  // that is not a terminal is refused. Any open port is closed first; a pending Wake is
  // cleared, and the time-outs start as none (reads and writes wait without limit).
  FileStatus Open(std::string_view name);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

  // The device's current line settings, and new ones. Both false (LastError) when the
  // port is closed or the device refuses; SetSettings refuses a baud rate the system
  // does not offer (EINVAL). Terminal drivers here have no DSR flow control or DSR
  // sensitivity: those two are accepted and not enforced. 1.5 stop bits are sent as 2.
  // Devices without control lines (pseudo-terminals) take the settings without DTR and
  // RTS.
  [[nodiscard]] bool GetSettings(SerialSettings* settings) const;
  [[nodiscard]] bool SetSettings(const SerialSettings& settings);
  const SerialTimeouts& Timeouts() const { return timeouts_; }
  void SetTimeouts(const SerialTimeouts& timeouts) { timeouts_ = timeouts; }

  // Moves up to n bytes under the time-outs. 0 with *done bytes moved (fewer than n
  // when a time-out ended the transfer), ECANCELED when Wake ended it, EBADF when the
  // port is closed, or the system's error number (EIO when the other end hung up).
  // The number is also left as LastError.
  [[nodiscard]] int Read(void* buffer, std::size_t n, std::size_t* done);
  [[nodiscard]] int Write(const void* data, std::size_t n, std::size_t* done);

  // Ends a running Read and Write at once, and every later one until Open.
  void Wake();

 private:
  int fd_ = -1;
  int wake_fd_ = -1;  // an eventfd, created with the object
  SerialTimeouts timeouts_;
};

}  // namespace platform
