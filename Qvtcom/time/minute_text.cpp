// The minute's text of each thread: the clock's whole seconds are read with every call
// (the coarse clock, without the hardware's), the local time only when the minute moved
// on. Local time moves by whole minutes with the Unix time.
#include "Qvtcom/time/minute_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "platform/base/clock.h"

namespace qvtcom {
namespace {

struct ThreadMinute {
  std::int64_t minute = -1;
  MinuteText made;
};

// Initial-exec, as the string space's block cache: a shared library's thread-local
// otherwise costs a __tls_get_addr call with every copy. The library is always loaded
// with the program (never only by dlopen), so its thread data lies in the static TLS
// block.
__attribute__((tls_model("initial-exec"))) thread_local ThreadMinute t_minute;

// Out of the call's way: the text's making needs a frame the minute's check does not.
[[gnu::noinline]] void MakeText(ThreadMinute& own, std::int64_t minute) {
  const SString time = StringTime(GetSysTime(), "%H:%M");
  const char* const text = time.GetData() != nullptr ? time.GetData() : "";
  own.made.text.fill(0);
  std::memcpy(own.made.text.data(), text, std::min(std::strlen(text), MinuteText::kLongest));
  own.minute = minute;
}

}  // namespace

const MinuteText& CurrentMinuteText() {
  ThreadMinute& own = t_minute;
  if (const std::int64_t now = platform::UnixSecondsNow() / 60; now != own.minute) MakeText(own, now);
  return own.made;
}

}  // namespace qvtcom
