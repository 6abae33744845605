// Proleptic Gregorian calendar arithmetic on day numbers: day 0 is 1 January of year 1.
// Pure functions without shared state; time values (qvttime.h) build on them.
// Months outside 1-12 and days beyond a month's end carry into the neighbouring months
// and years in jdatum, which date arithmetic relies on.
#pragma once

#include <cstdint>

#include "Qvtcom/export.h"

// 1 when the year is a leap year (divisible by 4 and not by 100, or by 400), else 0.
QVTCOM_API int IsLeapYear(int32_t year);

// Day number of a calendar date (the Julian day number minus 1721426).
QVTCOM_API int64_t jdatum(int32_t year, int32_t month, int32_t day);

// Calendar date of a day number; the exact inverse of jdatum. A day number whose year
// does not fit 32 bits gives year INT32_MIN, month 0 and day 0, which is no date.
QVTCOM_API void gdatum(int64_t day_number, int32_t& year, int32_t& month, int32_t& day);

// Day of the year of a date, 1 for 1 January.
QVTCOM_API int32_t DayOfYear(int32_t year, int32_t month, int32_t day);

// Weekday of the day of the year yday in year, 0 = Sunday ... 6 = Saturday.
QVTCOM_API int32_t WeekDay(int32_t year, int32_t yday);

// Month and day of the month of the day of the year yday (1 = 1 January) in year.
QVTCOM_API void MonthDayOfYearDay(int32_t year, int32_t yday, int32_t& month, int32_t& day);

// Day of the year of Easter Sunday (Gregorian computus) in year.
QVTCOM_API int32_t EasterDayOfYear(int32_t year);
