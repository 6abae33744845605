// MacComm: a serial port as a script I/O object. Every transfer is overlapped: the request
// starts it and lets the task wait on the port's event, so other tasks run meanwhile; the
// completion checks the byte count. A line read goes byte by byte until one of the
// delimiter's characters (a carriage return followed by a line feed when both are
// delimiter characters ends one line).
// All operations run on the run-time thread; Poll runs in the scheduler's check of the
// task's event.
// Internal to the run time.
#pragma once

#include <string>

#include "Dvrun/services/sig_io_obj.h"
#include "Qvtcom/comm/scomm.h"

namespace dvrun {

class MacComm final : public SComm, public SigIOObj {
 public:
  MacComm() : SComm(true) {}

  std::int32_t ReadRequest(char* buffer, std::int32_t n) override;
  std::int32_t ReadComplete(char* buffer, std::int32_t n) override;
  std::int32_t WriteRequest(const char* data, std::int32_t n) override;
  std::int32_t WriteComplete(const char* data, std::int32_t n) override;
  void InputRequest(SString& line) override;
  void InputComplete(SString& line) override;
  void PrintString(const SString& text) override;
  void PrintText(const char* text, std::int32_t n) override;
  void PrintComplete() override;
  void Flush() override {}
  void Close() override { SComm::Close(); }
  bool Poll() override;

 private:
  // The current task waits until the transfer behind `done` has ended (and, for a line
  // read, until Poll says the line is complete).
  void WaitForTransfer(platform::Event& done, bool line_read);
  [[noreturn]] void ThrowPortError(const char* what) const;

  bool reading_ = false;
  bool failed_ = false;
  char received_byte_ = 0;
  std::string received_;
  std::int32_t expected_written_ = 0;
};

}  // namespace dvrun
