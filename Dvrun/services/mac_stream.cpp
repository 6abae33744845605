// The in-memory streams and the process's list of pipes. Each pipe counts its own open
// handles, so closing one pipe never frees another, nor a pipe that a task still holds.
#include "Dvrun/services/mac_stream.h"

#include <algorithm>
#include <cstring>
#include <list>

namespace dvrun {

std::int32_t MacStream::ReadComplete(char* buffer, std::int32_t n) {
  std::size_t wanted = n > 0 ? static_cast<std::size_t>(n) : 0;
  std::size_t moved = std::min(wanted, bytes_.size());
  std::memcpy(buffer, bytes_.data(), moved);
  std::memset(buffer + moved, 0, wanted - moved);
  bytes_.erase(0, moved);
  return 0;
}

std::int32_t MacStream::WriteRequest(const char* data, std::int32_t n) {
  if (n > 0) bytes_.append(data, static_cast<std::size_t>(n));
  return 0;
}

void MacStream::InputRequest(SString&) {
  if (lines_.empty()) WaitOnCounter(&signal_, kCounterWaitNonZero);
}

void MacStream::InputComplete(SString& line) {
  if (lines_.empty()) {
    line.Clear();
    return;
  }
  line.Assign(lines_.front().data(), static_cast<int>(lines_.front().size()));
  lines_.pop_front();
  CounterAdd(&signal_, -1);
}

void MacStream::PrintString(const SString& text) {
  PrintText(text.GetData(), static_cast<std::int32_t>(text.Len()));
}

void MacStream::PrintText(const char* text, std::int32_t n) {
  lines_.emplace_back(text, static_cast<std::size_t>(std::max(n, 0)));
  CounterAdd(&signal_, 1);
}

namespace {

// The most recently created pipe first; touched only on the run-time thread.
std::list<MacPipe*>& PipeList() {
  static std::list<MacPipe*> pipes;
  return pipes;
}

}  // namespace

MacPipe* OpenPipe(std::string_view name) {
  for (MacPipe* pipe : PipeList()) {
    if (pipe->name == name) {
      ++pipe->opens_;
      return pipe;
    }
  }
  auto* pipe = new MacPipe;
  pipe->name = std::string(name.substr(0, 63));
  pipe->opens_ = 1;
  PipeList().push_front(pipe);
  return pipe;
}

bool ReleasePipe(MacPipe* pipe) {
  if (--pipe->opens_ > 0) return false;
  PipeList().remove(pipe);
  delete pipe;
  return true;
}

}  // namespace dvrun
