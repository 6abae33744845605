// Date helpers over the base library's time values for field texts (day.month.year).
// Pure functions: results are returned as values, so any thread may call them.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/time/qvttime.h"

// Units of DiffDate.
inline constexpr int kDiffDays = 2;
inline constexpr int kDiffMonths = 3;
inline constexpr int kDiffQuarters = 4;
inline constexpr int kDiffYears = 5;
inline constexpr int kDiffWeeks = 6;

// Reads text with scandate. A date is rewritten in place in normal form ("%d.%m.%y" when
// the text has exactly 8 characters, else "%d.%m.%Y"), its time value goes to time and
// the answer is 0. No date, or a normal form longer than 10 characters: time 0, text
// unchanged, answer -1.
// REQUIRES: text holds at least 11 bytes.
QVTAPPL_API int checkdate(char* text, tval& time);

// The date text moved by count units (the units of TimeAdd: "T", "S", "M", "h", "d",
// "w"/"W", "m", "y"/"Y"), in the form of the input ("%d.%m.%y" for 8 characters, else
// "%d.%m.%Y"). Empty when the text is no date, longer than 11 characters, or the unit
// is unknown.
QVTAPPL_API SString AddDate(const char* text, std::int64_t count, const char* unit);

// first minus second in the unit: kDiffDays, kDiffMonths, kDiffQuarters (months / 3),
// kDiffYears, kDiffWeeks (days / 7), any other code tenths of a second. Answers 0, or -1
// with a difference of 0 when either text is no date.
QVTAPPL_API int DiffDate(const char* first, const char* second, std::int64_t& difference,
                         int unit);

// -1 when the text is no date; else the time value modulo one week in tenths.
QVTAPPL_API int DayOfWeek(const char* text);
