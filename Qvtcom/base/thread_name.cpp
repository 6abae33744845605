// Thread names in thread-local storage, in place of the application slot of the
// Windows thread information block.
#include "Qvtcom/base/thread_name.h"

#include "platform/processes/thread.h"

namespace {

thread_local const char* t_thread_name = nullptr;

}  // namespace

int SetThreadName(const char* name) {
  if (GetThreadName() != nullptr) return 0;
  t_thread_name = name;
  if (name != nullptr) platform::SetCurrentThreadName(name);
  return 1;
}

const char* GetThreadName() {
  if (t_thread_name != nullptr) return t_thread_name;
  const std::string& platform_name = platform::CurrentThreadName();
  return platform_name.empty() ? nullptr : platform_name.c_str();
}
