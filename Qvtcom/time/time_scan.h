// ScanTime and scandate: time values read from texts by a format, the reverse of
// StringTime for the numeric directives. Unusable input gives kInvalidTime.
#pragma once

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/export.h"
#include "Qvtcom/time/qvttime.h"

// Reads text by format. A format character other than "%" skips the text up to and
// including its first occurrence (nothing when absent). "%" with an optional one-digit
// width and a letter takes a field of that many characters, or else the run of digits,
// and stores its integer value: "d" day, "m" month, "Y" year, "y" year 0-99, "A" year
// with 0-49 as 2000-2049 and 50-99 as 1950-1999, "H" hour, "M" minute, "S" second,
// "T" tenth; other letters store nothing. Unset fields are day 1, month 1, year 1 and
// 00:00:00.0. kInvalidTime unless the collected date and time are valid.
QVTCOM_API tval ScanTime(const SString& text, const char* format);

// A date typed by a user, at 00:00: 6 characters as day, month and year of two
// characters each ("311299", "1.1.99"); 8 characters as "31.12.99" or "1.1.2000" or,
// failing that, as two, two and four characters ("31121999"); others as "31.12.1999".
QVTCOM_API tval scandate(const char* text);
