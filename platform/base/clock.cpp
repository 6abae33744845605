// Clocks over clock_gettime and local time over localtime_r/mktime (time zone from the
// environment's TZ, as the C library reads it).
#include "platform/base/clock.h"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/base/last_error.h"

namespace platform {
namespace {

LocalDateTime FromTm(const struct tm& tm, int millisecond) {
  LocalDateTime local;
  local.year = tm.tm_year + 1900;
  local.month = tm.tm_mon + 1;
  local.day = tm.tm_mday;
  local.hour = tm.tm_hour;
  local.minute = tm.tm_min;
  local.second = tm.tm_sec;
  local.millisecond = millisecond;
  local.weekday = tm.tm_wday;
  local.year_day = tm.tm_yday;
  local.daylight_saving = tm.tm_isdst > 0;
  return local;
}

}  // namespace

std::uint64_t TickCount64() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

std::uint32_t TickCount() { return static_cast<std::uint32_t>(TickCount64()); }

void SleepMilliseconds(std::uint32_t milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t UnixSecondsNow() {
  // Whole seconds: the clock of the last timer tick serves, as for time() and for the
  // files' own times, and is read without asking the hardware clock (a record run asks
  // with every record).
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME_COARSE, &ts);
  return ts.tv_sec;
}

LocalDateTime LocalNow() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm {};
  localtime_r(&ts.tv_sec, &tm);
  return FromTm(tm, static_cast<int>(ts.tv_nsec / 1000000));
}

std::optional<LocalDateTime> ToLocal(std::int64_t unix_seconds) {
  time_t t = static_cast<time_t>(unix_seconds);
  struct tm tm {};
  if (localtime_r(&t, &tm) == nullptr) {
    SetLastErrorFromErrno();
    return std::nullopt;
  }
  return FromTm(tm, 0);
}

std::optional<std::int64_t> FromLocal(const LocalDateTime& local) {
  struct tm tm {};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;
  // mktime gives -1 both for an error and for 1969-12-31 23:59:59; errno tells them apart.
  errno = 0;
  time_t t = mktime(&tm);
  if (t == static_cast<time_t>(-1) && errno != 0) {
    SetLastErrorFromErrno();
    return std::nullopt;
  }
  return static_cast<std::int64_t>(t);
}

}  // namespace platform
