// A time value from its calendar parts, for the tests of the time functions.
#pragma once

#include "Qvtcom/time/calendar.h"
#include "Qvtcom/time/qvttime.h"

namespace timetest {

inline tval At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
               int tenth = 0) {
  return jdatum(year, month, day) * kTenthsPerDay + hour * kTenthsPerHour +
         minute * kTenthsPerMinute + second * kTenthsPerSecond + tenth;
}

}  // namespace timetest
