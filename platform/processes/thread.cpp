// Named threads. The full name lives in a thread_local string of this layer; the system
// name is limited to 15 bytes plus the terminating zero, so longer names are cut there
// for the system only.
#include "platform/processes/thread.h"

#include <pthread.h>

#include <utility>

namespace platform {
namespace {

thread_local std::string t_thread_name;
constexpr std::size_t kSystemNameLength = 15;

}  // namespace

void SetCurrentThreadName(std::string_view name) {
  t_thread_name.assign(name);
  std::string system_name(name.substr(0, kSystemNameLength));
  // A refusal only costs the name in debuggers; our own copy is kept either way.
  (void)pthread_setname_np(pthread_self(), system_name.c_str());
}

const std::string& CurrentThreadName() { return t_thread_name; }

Thread::Thread(std::string name, std::function<void()> body)
    : failure_(std::make_shared<std::exception_ptr>()) {
  thread_ = std::thread([failure = failure_, name = std::move(name), body = std::move(body)] {
    SetCurrentThreadName(name);
    try {
      body();
    } catch (...) {
      *failure = std::current_exception();
    }
  });
}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    if (thread_.joinable()) thread_.join();
    thread_ = std::move(other.thread_);
    failure_ = std::move(other.failure_);
  }
  return *this;
}

Thread::~Thread() {
  if (thread_.joinable()) thread_.join();
}

std::exception_ptr Thread::Join() {
  if (thread_.joinable()) thread_.join();
  if (!failure_) return nullptr;
  return std::exchange(*failure_, nullptr);
}

void Thread::Detach() {
  if (thread_.joinable()) thread_.detach();
  failure_.reset();
}

}  // namespace platform
