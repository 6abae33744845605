// Start-up and shut-down of the base library: a constructor and a destructor function of
// the shared library stand in for the Windows library entry's process attach and detach.
// They run once per process, while the dynamic loader holds its lock, so the
// per-process count needs no lock of its own.
//
// The counter object is kept behind a plain pointer and deleted by our destructor
// function: a C++ static could be destroyed before that function runs.
#include "Qvtcom/base/library_startup.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/base/environment.h"
#include "platform/processes/shared_counter.h"

int32_t QVTComRefCount = 0;
char* IncludePath = nullptr;

namespace qvtcom {
namespace {

constexpr const char* kCounterName = "qvtcom";
constexpr const char* kCounterNameVariable = "QVT_INSTANCE_COUNTER";

platform::SharedCounter* g_instance_counter = nullptr;

void OpenInstanceCounter() {
  std::string name = platform::EnvironmentVariable(kCounterNameVariable).value_or(kCounterName);
  std::optional<platform::SharedCounter> counter = platform::SharedCounter::Open(name);
  // Without shared memory the process runs on and reports no instances.
  if (!counter) return;
  g_instance_counter = new platform::SharedCounter(std::move(*counter));
  if (!g_instance_counter->Increment()) {
    delete g_instance_counter;
    g_instance_counter = nullptr;
  }
}

void SetIncludePath() {
  std::string path = IncludePathFor(platform::EnvironmentVariable("SINCLUDE"));
  IncludePath = static_cast<char*>(std::malloc(path.size() + 2));
  if (IncludePath != nullptr) std::memcpy(IncludePath, path.c_str(), path.size() + 1);
}

__attribute__((constructor)) void AttachProcess() {
  try {
    OpenInstanceCounter();
    ++QVTComRefCount;
    SetIncludePath();
  } catch (const std::exception&) {
    // Start-up must not fail the loading program; the library runs without the counter.
  }
}

__attribute__((destructor)) void DetachProcess() {
  std::free(IncludePath);
  IncludePath = nullptr;
  --QVTComRefCount;
  if (g_instance_counter != nullptr) {
    g_instance_counter->Decrement();
    delete g_instance_counter;
    g_instance_counter = nullptr;
  }
}

}  // namespace

std::string IncludePathFor(const std::optional<std::string>& sinclude) {
  std::string path = sinclude.value_or(kDefaultIncludePath);
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path;
}

}  // namespace qvtcom

int32_t GetInstanceCount() {
  return qvtcom::g_instance_counter != nullptr ? qvtcom::g_instance_counter->Value() : 0;
}
