// Threads with names. A thread started here carries its full name, which this layer keeps
// per thread; the first 15 bytes also go to the system (pthread_setname_np), where
// debuggers and "ps -L" show them. Any thread may name itself with SetCurrentThreadName.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/export.h"

namespace platform {

// Names the calling thread (replacing an earlier name). Bytes as given; the system
// sees at most the first 15 of them.
PLATFORM_API void SetCurrentThreadName(std::string_view name);
// The calling thread's full name; empty when it has none.
PLATFORM_API const std::string& CurrentThreadName();

// One named thread. The body runs with the name already set; an exception escaping
// the body is caught there and handed to whoever joins the thread.
// Thread safety: one owner starts, joins or detaches it.
class PLATFORM_API Thread {
 public:
  Thread() = default;
  // Starts body on a new thread named name. Throws std::system_error when the system
  // refuses a new thread.
  Thread(std::string name, std::function<void()> body);
  Thread(Thread&&) noexcept = default;
  Thread& operator=(Thread&& other) noexcept;
  // Joins the thread when it still runs and nobody joined or detached it.
  ~Thread();

  bool Joinable() const { return thread_.joinable(); }
  // Waits for the end of the thread; returns the exception that ended the body, or
  // null when it returned normally.
  std::exception_ptr Join();
  // Lets the thread run on its own; its failure, if any, is lost.
  void Detach();

 private:
  std::thread thread_;
  // Shared with the running thread, which may outlive a move of this object or a detach;
  // written by the thread, read after the join.
  std::shared_ptr<std::exception_ptr> failure_;
};

}  // namespace platform
