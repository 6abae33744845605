// Time values and their broken-down form. A value breaks down with C's truncating
// division (tenth = t mod 10, ... , day number = t / 864000), so every in-range value,
// negative ones too, converts back exactly; the calendar part is calendar.cpp.
#include "Qvtcom/time/qvttime.h"

#include "Qvtcom/time/calendar.h"
#include "platform/base/clock.h"

namespace {

int64_t WrappingSub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// t + count * unit, or kInvalidTime when 64 bits cannot hold it.
tval AddUnits(tval t, int64_t count, int64_t unit) {
  int64_t span = 0;
  int64_t sum = 0;
  if (__builtin_mul_overflow(count, unit, &span) || __builtin_add_overflow(t, span, &sum)) {
    return kInvalidTime;
  }
  return sum;
}

// gdatum's mark of a day number whose year does not fit 32 bits.
bool BeyondCalendar(const QVTTime& bt) {
  return bt.year == std::numeric_limits<int32_t>::min() && bt.month == 0;
}

// bt with year + years and month + months, converted back unchecked; kInvalidTime when
// the year leaves the 32-bit range.
tval MoveCalendarFields(QVTTime bt, int64_t years, int32_t months) {
  int64_t month = int64_t{bt.month} + months;
  int64_t year = 0;
  if (__builtin_add_overflow(int64_t{bt.year}, years, &year)) return kInvalidTime;
  if (month > 12) {
    year += 1;  // months exceed 12 only for "m", where years <= INT64_MAX / 12
    month -= 12;
  }
  if (year > std::numeric_limits<int32_t>::max() || year < std::numeric_limits<int32_t>::min()) {
    return kInvalidTime;
  }
  bt.year = static_cast<int32_t>(year);
  bt.month = static_cast<int32_t>(month);
  return bt.Value();
}

char UnitLetter(const char* unit) { return unit == nullptr ? '\0' : unit[0]; }

}  // namespace

QVTTime::QVTTime(tval value)
    : hour(static_cast<int32_t>(value / kTenthsPerHour % 24)),
      minute(static_cast<int32_t>(value / kTenthsPerMinute % 60)),
      second(static_cast<int32_t>(value / kTenthsPerSecond % 60)),
      tenth(static_cast<int32_t>(value % kTenthsPerSecond)) {
  gdatum(value / kTenthsPerDay, year, month, day);
  yday = DayOfYear(year, month, day);
  wday = WeekDay(year, yday);
}

tval QVTTime::Value() const {
  return jdatum(year, month, day) * kTenthsPerDay + tenth + int64_t{second} * kTenthsPerSecond +
         int64_t{hour} * kTenthsPerHour + int64_t{minute} * kTenthsPerMinute;
}

bool QVTTime::IsValid() const {
  if (tenth < 0 || tenth > 9 || second < 0 || second > 59 || minute < 0 || minute > 59 ||
      hour < 0 || hour > 23 || wday < 0 || wday > 6 || day < 1 || day > 31 || month < 1 ||
      month > 12) {
    return false;
  }
  if (month == 2 && day >= 30) return false;
  // The day lies within its month unless it is the first day after the month's end.
  return jdatum(year, month + 1, 1) != jdatum(year, month, day);
}

tval SYSTEMTIMETotval(const SYSTEMTIME& st) {
  return jdatum(st.wYear, st.wMonth, st.wDay) * kTenthsPerDay + st.wHour * kTenthsPerHour +
         st.wMinute * kTenthsPerMinute + st.wSecond * kTenthsPerSecond + st.wMilliseconds / 100;
}

void tvalToSYSTEMTIME(tval value, SYSTEMTIME& st) {
  const QVTTime bt(value);
  st.wYear = static_cast<uint16_t>(bt.year);
  st.wMonth = static_cast<uint16_t>(bt.month);
  st.wDayOfWeek = static_cast<uint16_t>(bt.wday);
  st.wDay = static_cast<uint16_t>(bt.day);
  st.wHour = static_cast<uint16_t>(bt.hour);
  st.wMinute = static_cast<uint16_t>(bt.minute);
  st.wSecond = static_cast<uint16_t>(bt.second);
  st.wMilliseconds = static_cast<uint16_t>(bt.tenth * 100);
}

tval GetSysTime() {
  const platform::LocalDateTime now = platform::LocalNow();
  return jdatum(now.year, now.month, now.day) * kTenthsPerDay + now.hour * kTenthsPerHour +
         now.minute * kTenthsPerMinute + now.second * kTenthsPerSecond + now.millisecond / 100;
}

int IsValidDate(tval value, tval lower, tval upper) {
  if (!QVTTime(value).IsValid()) return 0;
  if (lower != -1 && value < lower) return 0;
  if (upper != -1 && value > upper) return 0;
  return 1;
}

int64_t TimeDiff(tval later, tval earlier, const char* unit) {
  const int64_t span = WrappingSub(later, earlier);
  switch (UnitLetter(unit)) {
    case 'T': return span;
    case 'S': return span / kTenthsPerSecond;
    case 'M': return span / kTenthsPerMinute;
    case 'h': return span / kTenthsPerHour;
    case 'd': return span / kTenthsPerDay;
    case 'W':
    case 'w': return span / kTenthsPerWeek;
    case 'Y':
    case 'y': return int64_t{QVTTime(later).year} - QVTTime(earlier).year;
    case 'm': {
      const QVTTime a(later);
      const QVTTime b(earlier);
      return (int64_t{a.year} - b.year) * 12 + a.month - b.month;
    }
    default: return 0;
  }
}

tval TimeAdd(tval value, int64_t count, const char* unit) {
  switch (UnitLetter(unit)) {
    case 'T': return AddUnits(value, count, 1);
    case 'S': return AddUnits(value, count, kTenthsPerSecond);
    case 'M': return AddUnits(value, count, kTenthsPerMinute);
    case 'h': return AddUnits(value, count, kTenthsPerHour);
    case 'd': return AddUnits(value, count, kTenthsPerDay);
    case 'W':
    case 'w': return AddUnits(value, count, kTenthsPerWeek);
    case 'Y':
    case 'y':
    case 'm': {
      const QVTTime bt(value);
      if (BeyondCalendar(bt)) return kInvalidTime;
      if (UnitLetter(unit) == 'm') {
        return MoveCalendarFields(bt, count / 12, static_cast<int32_t>(count % 12));
      }
      return MoveCalendarFields(bt, count, 0);
    }
    default: return kInvalidTime;
  }
}
