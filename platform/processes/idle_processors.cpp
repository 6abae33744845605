// The runnable threads come from /proc/loadavg, whose fourth field the kernel fills from
// its run queues at each read: a read of the file kept open costs about half a
// microsecond. Threads that ask within 200 microseconds of the last read share its answer;
// the first to ask later reads again (one thread at a time: the others keep the answer
// before).
#include "platform/processes/idle_processors.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::chrono::microseconds kIdleSampleInterval{200};

struct IdleSample {
  int load_fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  std::atomic<std::int64_t> next_read_ns{0};  // steady clock
  std::atomic<bool> idle{true};
};

IdleSample& IdleState() {
  static auto* state = new IdleSample;  // lives as long as the process, used by any thread
  return *state;
}

// The answer of a fresh read; true when the file or the processor count is not to be had.
bool ReadIdle(const IdleSample& state) {
  if (state.load_fd < 0 || state.processors <= 0) return true;
  char text[256];
  const ssize_t got = pread(state.load_fd, text, sizeof text, 0);
  if (got <= 0) return true;
  const int runnable = RunnableThreadsIn(std::string_view(text, static_cast<std::size_t>(got)));
  return runnable < 0 || runnable < state.processors;
}

}  // namespace

int RunnableThreadsIn(std::string_view loadText) {
  const std::size_t slash = loadText.find('/');
  if (slash == std::string_view::npos) return -1;
  const std::size_t start = loadText.find_last_of(' ', slash);
  const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
  int runnable = -1;
  const auto [end, error] = std::from_chars(loadText.data() + from, loadText.data() + slash, runnable);
  if (error != std::errc() || end != loadText.data() + slash || from == slash) return -1;
  return runnable;
}

bool MachineHasIdleProcessor() {
  IdleSample& state = IdleState();
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  std::int64_t due = state.next_read_ns.load(std::memory_order_relaxed);
  if (now < due ||
      !state.next_read_ns.compare_exchange_strong(
          due, now + std::chrono::nanoseconds(kIdleSampleInterval).count(),
          std::memory_order_relaxed)) {
    return state.idle.load(std::memory_order_relaxed);
  }
  const bool idle = ReadIdle(state);
  state.idle.store(idle, std::memory_order_relaxed);
  return idle;
}

}  // namespace platform
