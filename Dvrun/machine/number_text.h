// Numbers as the script built-ins write and read them, independent of the process locale:
// decimal texts of INT and LONGINT, REAL texts with a fixed count of decimals (the C
// format "%.Nf"), and REAL to integer truncation that gives the machine's "indefinite"
// value (the most negative one) for NaN and values out of range. Texts are read as
// numbers by the base library's locale-free conversions (Qvtcom/c_numbers.h).
// Internal to the run time.
#pragma once

#include <cstdint>
#include <string>

namespace dvrun::internal {

std::string IntText(std::int32_t value);
std::string LongText(std::int64_t value);
// "%.<decimals>f"; infinities and NaN as the C library writes them ("inf", "-nan").
std::string FixedText(double value, int decimals);

std::int32_t RealToInt(double value);
std::int64_t RealToLong(double value);

}  // namespace dvrun::internal
