// SComm. Open strips the own time-out keys from the settings text and hands the rest to
// the mode parser of the platform layer; overlapped transfers run the blocking transfer
// of the platform port on a worker thread of their own, which sets the transfer's event
// when it ends. Close wakes such workers and joins them before the device is closed, so
// no worker ever touches a closed or reused port.
#include "Qvtcom/comm/scomm.h"

#include <charconv>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "Qvtcom/store/qvterror.h"
#include "platform/base/last_error.h"

namespace {

// Finds key ("tread=") in text, takes the decimal number after it, and removes key,
// number and the blank after them. Returns whether the key was there; *number is 0
// without digits. The key is removed also as the last item of the text: left there, the
// mode parser would refuse it and a port set up as "... tread=500" would never open.
bool TakeCommTimeoutKey(std::string& text, const char* key, std::uint32_t* number) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return false;
  const std::size_t digits = at + std::char_traits<char>::length(key);
  std::size_t end = digits;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  *number = 0;
  if (std::from_chars(text.data() + digits, text.data() + end, *number).ec == std::errc::result_out_of_range) {
    *number = platform::kSerialTimeoutMax - 1;
  }
  if (end < text.size() && text[end] == ' ') ++end;
  text.erase(at, end - at);
  return true;
}

}  // namespace

SComm::SComm(bool overlapped) : overlapped_(overlapped) {}

SComm::~SComm() { Close(); }

void SComm::Open(SString settings) {
  Close();
  if (settings.Len() <= 4) return;
  port_name_ = settings.Left(4);
  if (!port_.Open(std::string(port_name_.GetData(), 4)).ok()) return;

  platform::SerialSettings line;
  platform::SerialTimeouts timeouts = port_.Timeouts();
  if (!port_.GetSettings(&line)) {
    Close();
    return;
  }
  settings.ToLower();
  std::string text(settings.View());
  std::uint32_t ms = 0;
  if (TakeCommTimeoutKey(text, "tread=", &ms) && ms != 0) {
    timeouts.read_interval = platform::kSerialTimeoutMax;
    timeouts.read_total_multiplier = platform::kSerialTimeoutMax;
    timeouts.read_total_constant = ms;
  }
  if (TakeCommTimeoutKey(text, "twrite=", &ms) && ms != 0) timeouts.write_total_constant = ms;

  if (!platform::ParseSerialMode(text, &line, &timeouts) || !port_.SetSettings(line)) {
    Close();
    return;
  }
  port_.SetTimeouts(timeouts);
}

void SComm::Close() {
  port_.Wake();
  FinishOverlapped(read_);
  FinishOverlapped(write_);
  port_.Close();
}

void SComm::ThrowFailure(const char* what) const {
  const SString text = port_name_ + SString(what);
  throw QVTCommError(text.GetData());
}

void SComm::Read(void* buffer, int n) {
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (overlapped_) {
    StartOverlapped(read_, true, buffer, count);
    return;
  }
  std::size_t done = 0;
  const int error = port_.Read(buffer, count, &done);
  if (error == 0 && done < count) platform::SetLastError(ETIMEDOUT);
  if (error != 0 || done < count) ThrowFailure(" Read failed");
}

void SComm::Write(const void* data, int n) {
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (overlapped_) {
    StartOverlapped(write_, false, const_cast<void*>(data), count);
    return;
  }
  std::size_t done = 0;
  const int error = port_.Write(data, count, &done);
  if (error == 0 && done < count) platform::SetLastError(ETIMEDOUT);
  if (error != 0 || done < count) ThrowFailure(" Write failed");
}

void SComm::Put(const char* text, int n) {
  // A pending write may still be sending the last text: let it end before it changes.
  FinishOverlapped(write_);
  last_sent_ = SString(text, n > 0 ? n : 0) + delimiter_;
  Write(last_sent_.GetData(), last_sent_.Len());
}

int SComm::GetBytesRead() {
  FinishOverlapped(read_);
  return static_cast<int>(read_.bytes);
}

int SComm::GetBytesWritten() {
  FinishOverlapped(write_);
  return static_cast<int>(write_.bytes);
}

void SComm::StartOverlapped(Transfer& transfer, bool reading, void* buffer, std::size_t n) {
  FinishOverlapped(transfer);
  transfer.done.Reset();
  transfer.bytes = 0;
  try {
    transfer.worker = platform::Thread(reading ? "SComm read" : "SComm write", [this, &transfer, reading, buffer, n] {
      std::size_t done = 0;
      if (reading) {
        (void)port_.Read(buffer, n, &done);  // a failure shows as a short count
      } else {
        (void)port_.Write(buffer, n, &done);
      }
      transfer.bytes = done;
      transfer.done.Set();
    });
  } catch (const std::system_error&) {
    // No thread for the transfer: it ends at once, having moved nothing.
    transfer.done.Set();
  }
}

void SComm::FinishOverlapped(Transfer& transfer) {
  if (transfer.worker.Joinable()) (void)transfer.worker.Join();
}
