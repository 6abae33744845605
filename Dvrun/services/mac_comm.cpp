// MacComm's transfers. The task waits on a TaskEvent that the scheduler checks at every
// task switch: the event is over when the port's transfer event is set, and for a line
// read the check also takes the byte that came and starts the read of the next one, so
// the line completes while the reading task stays switched out.
#include "Dvrun/services/mac_comm.h"

#include <cstring>

#include "Dvrun/machine/mac_error.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tasks/task_event.h"

namespace dvrun {
namespace {

class CommTransferEvent final : public TaskEvent {
 public:
  CommTransferEvent(MacComm* port, platform::Event* done, bool line_read)
      : port_(port), done_(done), line_read_(line_read) {}
  bool Check() override {
    if (!done_->IsSet()) return false;
    return !line_read_ || !port_->Poll();
  }

 private:
  MacComm* port_;
  platform::Event* done_;
  bool line_read_;
};

}  // namespace

void MacComm::WaitForTransfer(platform::Event& done, bool line_read) {
  WaitOnEvent(new CommTransferEvent(this, &done, line_read));
}

void MacComm::ThrowPortError(const char* what) const {
  std::string text(PortName().View());
  ThrowMacError(text + what, kErrSerialIo);
}

std::int32_t MacComm::ReadRequest(char* buffer, std::int32_t n) {
  WaitForTransfer(GetReadEvent(), false);
  Read(buffer, n);
  return 0;
}

std::int32_t MacComm::ReadComplete(char*, std::int32_t n) {
  if (GetBytesRead() != n) ThrowPortError("Read failed");
  return 0;
}

std::int32_t MacComm::WriteRequest(const char* data, std::int32_t n) {
  WaitForTransfer(GetWriteEvent(), false);
  Write(data, n);
  return 0;
}

std::int32_t MacComm::WriteComplete(const char*, std::int32_t n) {
  if (GetBytesWritten() != n) ThrowPortError("Write failed");
  return 0;
}

void MacComm::InputRequest(SString&) {
  reading_ = true;
  failed_ = false;
  received_.clear();
  WaitForTransfer(GetReadEvent(), true);
  Read(&received_byte_, 1);
}

bool MacComm::Poll() {
  if (!reading_) return false;
  if (GetBytesRead() != 1) {
    reading_ = false;
    failed_ = true;
    return false;
  }
  const SString& delimiter = Delimiter();
  const char* chars = delimiter.GetData();
  const std::size_t count = static_cast<std::size_t>(delimiter.Len());
  const bool is_delimiter = count > 0 && std::memchr(chars, received_byte_, count) != nullptr;
  if (!is_delimiter) {
    received_.push_back(received_byte_);
  } else if (!(received_byte_ == '\r' && std::memchr(chars, '\n', count) != nullptr)) {
    reading_ = false;
    return false;
  }
  // The next byte: more of the line, or the line feed after a carriage return.
  Read(&received_byte_, 1);
  return true;
}

void MacComm::InputComplete(SString& line) {
  if (failed_) ThrowPortError(" Get failed");
  line.Assign(received_.data(), static_cast<int>(received_.size()));
}

void MacComm::PrintString(const SString& text) {
  PrintText(text.GetData(), static_cast<std::int32_t>(text.Len()));
}

void MacComm::PrintText(const char* text, std::int32_t n) {
  expected_written_ = n + Delimiter().Len();
  WaitForTransfer(GetWriteEvent(), false);
  Put(text, n);
}

void MacComm::PrintComplete() {
  if (GetBytesWritten() != expected_written_) ThrowPortError(" Put failed");
}

}  // namespace dvrun
