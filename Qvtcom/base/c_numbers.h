// Number conversions with the C library's rules but without its locale: the decimal
// point is always ".", whatever the process locale says. Used by SString::Int/Double,
// formatn and sformat.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string_view>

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

// strtod: as ParseCDouble, and *end is set just past the number read, or to text when
// there was none.
QVTCOM_API double ParseCDouble(const char* text, const char** end);

// A number as a person types it into a numeric field whose format shows it with the
// given decimal and thousands separators (German: "," and ".", as in "1.234,50"). The
// decimal separator may come once; the thousands separator only before it, between
// groups of three digits. A text without the decimal separator and with one thousands
// separator that groups nothing ("1.5" where the format is German) takes that one as
// the decimal separator, as a person typing the other notation means it. Blanks around
// the number and one leading sign are allowed. None for anything else (an empty text,
// letters, an exponent, misplaced separators), so that no typing error is stored as a
// part of the number.
QVTCOM_API std::optional<double> ParseTypedNumber(std::string_view text, char decimal = ',', char thousands = '.');

// vsnprintf in the "C" locale on the calling thread.
QVTCOM_API int FormatCLocale(char* buffer, std::size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

}  // namespace qvtcom
