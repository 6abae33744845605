// SigIOObj: the one interface through which the transfer instructions reach an I/O object
// (the standard stream "STDIO", and later files, serial ports and pipes). Operations come
// in request and completion pairs so that an object which has to wait can let the task
// wait between the two. Every operation runs on the run-time thread; errors are thrown as
// QVTMacError and become script exceptions of the running task.
// Internal to the run time.
#pragma once

#include <cstdint>

#include "Dvrun/export.h"
#include "Qvtcom/base/sstring.h"

namespace dvrun {

class DVRUN_API SigIOObj {
 public:
  // Room for one formatted character or number of the print instructions.
  static constexpr std::size_t kTextBufferSize = 516;

  virtual ~SigIOObj() = default;

  virtual std::int32_t ReadRequest(char* buffer, std::int32_t n) = 0;
  virtual std::int32_t ReadComplete(char* buffer, std::int32_t n) = 0;
  virtual std::int32_t WriteRequest(const char* data, std::int32_t n) = 0;
  virtual std::int32_t WriteComplete(const char* /*data*/, std::int32_t /*n*/) { return 0; }
  virtual void InputRequest(SString& line) = 0;
  virtual void InputComplete(SString& line) = 0;
  virtual void PrintString(const SString& text) = 0;
  virtual void PrintText(const char* text, std::int32_t n) = 0;
  virtual void PrintComplete() {}
  virtual void Flush() = 0;
  virtual void Seek(const std::int64_t& /*position*/) {}
  virtual std::int64_t FileSize() { return 0; }
  virtual std::int32_t AtEnd() { return 0; }
  virtual void Close() {}
  // True while a line read goes on.
  virtual bool Poll() { return false; }

  char* text_buffer() { return text_buffer_; }

 private:
  char text_buffer_[kTextBufferSize] = {};
};

}  // namespace dvrun
