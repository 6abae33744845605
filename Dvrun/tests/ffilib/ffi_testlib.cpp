// An extension library for the tests of external calls: exports of every argument and
// result type, exports that write through references or read the argument cells, one
// that raises an error, and a gate that holds a synchronous call until another task
// opens it. Strings passed by value are adopted, as every script-callable export does.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"

#define FFI_TEST_EXPORT extern "C" __attribute__((visibility("default")))

FFI_TEST_EXPORT int FfiMix(int a, DVStrArg s, double r) {
  SString text = SString::Adopt(s);
  return a * 100 + text.Len() * 10 + static_cast<int>(r * 2);
}

FFI_TEST_EXPORT int64_t FfiScale(int64_t value, int factor) { return value * factor; }

FFI_TEST_EXPORT double FfiHalf(double value) { return value / 2; }

FFI_TEST_EXPORT DVStrArg FfiJoin(DVStrArg a, DVStrArg b) {
  SString first = SString::Adopt(a);
  SString second = SString::Adopt(b);
  SString joined = first + SString("-") + second;
  return joined.Release();
}

FFI_TEST_EXPORT int FfiSub(int a, int b) { return a - b; }

// A DBFIELD argument: the field object, or null for a value the script owns.
class DBFieldBase;
FFI_TEST_EXPORT int FfiFieldLength(DBFieldBase* field) { return field == nullptr ? -1 : 1; }

FFI_TEST_EXPORT int FfiLength(DVStrArg s) { return SString::Adopt(s).Len(); }
FFI_TEST_EXPORT int FfiLengthSync(DVStrArg s) { return SString::Adopt(s).Len(); }

FFI_TEST_EXPORT int FfiSetInt(int32_t* target) {
  *target = 42;
  return 1;
}

FFI_TEST_EXPORT int FfiSetText(SString* target) {
  *target = "set by library";
  return 1;
}

// FCCALL: the first of the argument cells (16 bytes each).
FFI_TEST_EXPORT int FfiCells(const unsigned char* cells) {
  int32_t a;
  int32_t b;
  std::memcpy(&a, cells, sizeof a);
  std::memcpy(&b, cells + 16, sizeof b);
  return a * 10 + b;
}

FFI_TEST_EXPORT int FfiFail(int code) { throw QVTError("failed in library", 4, code); }
FFI_TEST_EXPORT int FfiFailSync(int code) { throw QVTError("failed in library", 4, code); }
FFI_TEST_EXPORT int FfiBreak(int) { throw std::runtime_error("broken in library"); }
FFI_TEST_EXPORT int FfiBreakSync(int) { throw std::runtime_error("broken in library"); }

// The gate: every waiter takes a ticket and waits until that many openings happened; an
// opening waits for a waiter that has not been let through. Both give up after 10 s and
// answer -1, so a call that never gets its partner fails instead of hanging.
namespace {
std::mutex gate_lock;
std::condition_variable gate_changed;
int gate_waiters = 0;
int gate_openings = 0;
constexpr auto kGateLimit = std::chrono::seconds(10);
}  // namespace

FFI_TEST_EXPORT int FfiWaitAtGate() {
  std::unique_lock<std::mutex> lock(gate_lock);
  int ticket = ++gate_waiters;
  gate_changed.notify_all();
  return gate_changed.wait_for(lock, kGateLimit, [ticket] { return gate_openings >= ticket; }) ? 1 : -1;
}

FFI_TEST_EXPORT int FfiOpenGate() {
  std::unique_lock<std::mutex> lock(gate_lock);
  if (!gate_changed.wait_for(lock, kGateLimit, [] { return gate_waiters > gate_openings; })) return -1;
  ++gate_openings;
  gate_changed.notify_all();
  return 1;
}
