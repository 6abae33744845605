// SComm, a serial port opened from one settings text in the mode-command syntax plus
// two time-out keys of its own: "COM1: baud=9600 parity=n data=8 stop=1 tread=500
// twrite=1000". tread=N makes a read return as soon as bytes are there and wait at most
// N milliseconds for the first one; twrite=N limits a write to N milliseconds.
//
// A port works blocking (failures throw QVTCommError "<port> Read failed" or "<port>
// Write failed") or overlapped: Read, Write and Put start the transfer and return; the
// caller waits on GetReadEvent or GetWriteEvent, or calls GetBytesRead or
// GetBytesWritten, which wait for the end and give the byte count (0 when the transfer
// failed). The names "COM1" and so on are mapped to devices by the setting
// QVT_SERIAL_PORTS (see platform/comm/serial_port.h).
//
// Thread safety: one thread uses a port object at a time; an overlapped read and an
// overlapped write may be pending together.
#pragma once

#include <cstddef>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/export.h"
#include "platform/comm/serial_port.h"
#include "platform/processes/event.h"
#include "platform/processes/thread.h"

class QVTCOM_API SComm {
 public:
  explicit SComm(bool overlapped = false);
  ~SComm();  // closes the port, after pending transfers ended
  SComm(const SComm&) = delete;
  SComm& operator=(const SComm&) = delete;

  // Opens the port named by the first four characters of settings (which must be longer
  // than four characters) and applies the rest. Any open port is closed first; every
  // failure leaves the port closed and reports nothing.
  void Open(SString settings);
  // Closes the port; pending overlapped transfers end first, with what they moved.
  void Close();
  bool IsOpen() const { return port_.IsOpen(); }

  // Reads exactly n bytes (blocking) or starts reading up to n bytes (overlapped; the
  // buffer must live until the read ended). A blocking read that fails or ends by
  // time-out before n bytes throws QVTCommError.
  void Read(void* buffer, int n);
  // Writes n bytes; as Read, with " Write failed".
  void Write(const void* data, int n);
  // Writes the n characters of text followed by the delimiter.
  void Put(const char* text, int n);

  // Wait for the pending overlapped transfer (none: at once) and give its byte count.
  int GetBytesRead();
  int GetBytesWritten();
  // Manual-reset events, set when an overlapped transfer ended.
  platform::Event& GetReadEvent() { return read_.done; }
  platform::Event& GetWriteEvent() { return write_.done; }

  void SetDelimiter(const SString& delimiter) { delimiter_ = delimiter; }
  const SString& Delimiter() const { return delimiter_; }
  // The first four characters of the last settings text that was long enough.
  const SString& PortName() const { return port_name_; }
  // What Put sent last, delimiter included.
  const SString& LastSent() const { return last_sent_; }
  // The time-outs in force since the last Open.
  const platform::SerialTimeouts& Timeouts() const { return port_.Timeouts(); }

 private:
  struct Transfer {
    platform::Event done{platform::EventMode::kManualReset};
    platform::Thread worker;
    std::size_t bytes = 0;  // written by the worker, read after its join
  };

  void StartOverlapped(Transfer& transfer, bool reading, void* buffer, std::size_t n);
  static void FinishOverlapped(Transfer& transfer);
  [[noreturn]] void ThrowFailure(const char* what) const;

  const bool overlapped_;
  platform::SerialPort port_;
  SString port_name_;
  SString delimiter_;
  SString last_sent_;
  Transfer read_;
  Transfer write_;
};
