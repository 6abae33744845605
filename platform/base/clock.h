// Tick counts, sleeping and local time: the monotonic millisecond clock that time-outs
// and intervals are measured on, and the broken-down local calendar time of the machine.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/export.h"

namespace platform {

// Milliseconds of a monotonic clock (not changed by setting the time of day).
PLATFORM_API std::uint64_t TickCount64();
// The same count cut to 32 bits: wraps after about 49.7 days, as Windows tick counts do.
PLATFORM_API std::uint32_t TickCount();

// Blocks the calling thread for the given milliseconds (0 just yields).
PLATFORM_API void SleepMilliseconds(std::uint32_t milliseconds);

// A moment of the local calendar. month 1-12, day 1-31, weekday 0 = Sunday,
// year_day 0-365.
struct LocalDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int weekday = 0;
  int year_day = 0;
  bool daylight_saving = false;
};

// Seconds since 1970-01-01 00:00 UTC, now.
PLATFORM_API std::int64_t UnixSecondsNow();
// The current local time, to the millisecond.
PLATFORM_API LocalDateTime LocalNow();
// A Unix time as local calendar time (millisecond 0); nullopt when out of range.
PLATFORM_API std::optional<LocalDateTime> ToLocal(std::int64_t unix_seconds);
// The Unix time of a local calendar moment (fields out of range are normalised, as
// mktime does; daylight saving decided by the time zone); nullopt when not
// representable.
PLATFORM_API std::optional<std::int64_t> FromLocal(const LocalDateTime& local);

}  // namespace platform
