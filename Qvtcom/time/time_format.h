// StringTime: a time value as text by a format of "%" directives, with German month
// and day names in code page 1252 ("%d.%m.%Y %H:%M:%S", "%A, %d. %B %Y" ...).
#pragma once

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/export.h"
#include "Qvtcom/time/qvttime.h"

// Every character other than "%" is copied; "%" and a letter give:
//   %a %A  weekday short, long ("Sam", "Samstag")   %b %B  month short, long ("Mär", "März")
//   %d %m  day, month, two digits                     %H %I  hour, hour of 12 (0 as 12)
//   %M %S  minute, second, two digits                 %T     tenth, one digit
//   %Y     year, unpadded                             %y     year mod 100, two digits
//   %j     day of the year plus 1, three digits       %w     weekday digit, 0 = Sunday
//   %U %W %k %K  week numbers, two digits             %x     "Sam Jan 1, 2000"
//   %X     "HH:MM:SS"                                 %%     "%"
// Any other letter gives "00"; a "%" that ends the format is copied as it stands.
// Empty when the value's broken-down form is not valid.
QVTCOM_API SString StringTime(tval value, const char* format);
