// Number conversions with the C library's rules but without its locale: the decimal
// point is always ".", whatever the process locale says. Used by SString::Int/Double,
// formatn and sformat.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "Qvtcom/export.h"

namespace qvtcom {

// White space and digits as the C locale classes them, whatever the process locale.
inline bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsCDigit(char c) { return c >= '0' && c <= '9'; }

// atoi: leading white space, an optional sign, decimal digits up to the first other
// character. 0 without digits; values beyond the int range saturate.
QVTCOM_API int ParseCInt(const char* text);

// strtoll in base 10: leading white space, an optional sign, decimal digits. 0 without
// digits, and then *found (when given) is false; values beyond 64 bits saturate.
QVTCOM_API std::int64_t ParseCLong(const char* text, bool* found = nullptr);

// atof: leading white space, then a decimal floating-point number (sign, digits, point,
// exponent, "inf", "nan") up to the first character that does not fit. 0 without one.
QVTCOM_API double ParseCDouble(const char* text);

// vsnprintf in the "C" locale on the calling thread.
QVTCOM_API int FormatCLocale(char* buffer, std::size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

}  // namespace qvtcom
