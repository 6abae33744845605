// Number fields: a value printed right-aligned into a fixed-width text field, always
// with "." as the decimal point, whatever the process locale.
#pragma once

#include "Qvtcom/export.h"

// Prints value into dest as a field of exactly width characters (dest needs width + 1
// bytes). With fewer than 5 decimals the value is nudged away from zero by one unit of
// the 53-bit mantissa's last place and printed with that many decimals, so 2.675 prints
// as "2.68"; with 5 or more it is printed with 6 decimals and its trailing zeros (and a
// trailing ".") are dropped. A text longer than width loses its first characters.
// Returns the value read back from the field, that is the value as printed.
QVTCOM_API double formatn(double value, char* dest, int width, int decimals);
