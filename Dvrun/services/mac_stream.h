// MacStream: an in-memory stream of queued lines and a byte buffer; MacPipe: a stream
// shared by name between the tasks of the process (PIPEOPEN). A line input waits while
// no line is queued; the stream's signal value counts the queued lines, so a task that
// waits for a line wakes when another task prints one.
// All operations run on the run-time thread.
// Internal to the run time.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "Dvrun/export.h"
#include "Dvrun/services/sig_io_obj.h"
#include "Dvrun/tasks/counters.h"

namespace dvrun {

class DVRUN_API MacStream : public SigIOObj {
 public:
  std::int32_t ReadRequest(char*, std::int32_t) override { return 0; }
  // Moves at most n bytes of the byte buffer into `buffer`; the rest of it is zeroed.
  std::int32_t ReadComplete(char* buffer, std::int32_t n) override;
  std::int32_t WriteRequest(const char* data, std::int32_t n) override;
  void InputRequest(SString& line) override;
  void InputComplete(SString& line) override;
  void PrintString(const SString& text) override;
  void PrintText(const char* text, std::int32_t n) override;
  void Flush() override {}

  std::int32_t queued_lines() const { return signal_.value; }

 private:
  std::deque<std::string> lines_;
  std::string bytes_;
  ScriptCounter signal_;
};

class DVRUN_API MacPipe final : public MacStream {
 public:
  std::string name;

 private:
  friend DVRUN_API MacPipe* OpenPipe(std::string_view name);
  friend DVRUN_API bool ReleasePipe(MacPipe* pipe);
  std::int32_t opens_ = 0;  // open pipe handles of this pipe
};

// The pipe of that name (exact comparison), or a new one; each open is released once.
DVRUN_API MacPipe* OpenPipe(std::string_view name);
// Releases one open; the last one frees the pipe (true then).
DVRUN_API bool ReleasePipe(MacPipe* pipe);

}  // namespace dvrun
