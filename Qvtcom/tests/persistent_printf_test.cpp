// The text-mode printf engine against the C library's results for the same formats
// (integers in every base, and doubles at the tricky places: ties, carries, negative
// zero, the ends of the range), and its independence of the process locale.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "Qvtcom/store/persistent_printf.h"

namespace {

template <typename... Args>
std::string Format(const char* format, const Args&... args) {
  const std::array<qvtcom::FormatArg, sizeof...(Args)> list{qvtcom::FormatArg(args)...};
  return qvtcom::FormatText(format, list);
}

TEST(FormatText, Conversions) {
  struct Case {
    std::string got;
    const char* expected;
  };
  const Case cases[] = {
      {Format("%d\n", -17), "-17\n"},
      {Format("[%5d|%-5d|%05d|%+d|% d]", 42, 42, -42, 42, 42), "[   42|42   |-0042|+42| 42]"},
      {Format("%.3d|%.0d|%3.2d", 7, 0, 5), "007|| 05"},
      {Format("%I64d", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {Format("%lld|%ld", std::int64_t{-5000000000}, std::int64_t{5000000000}),
       "-5000000000|5000000000"},
      {Format("%u|%x|%X", -1, -1, 255), "4294967295|ffffffff|FF"},
      {Format("%x", std::int64_t{-1}), "ffffffffffffffff"},
      {Format("%hd|%hu|%hhd", 70000, -1, 200), "4464|65535|-56"},
      {Format("%o|%#o|%#x|%#x", 8, 8, 255, 0), "10|010|0xff|0"},
      {Format("%d", std::numeric_limits<std::uint32_t>::max()), "-1"},
      {Format("%c|%3c|%-3c|", 'Y', 'N', 'a'), "Y|  N|a  |"},
      {Format("%s|%.2s|%6s|%-6s|", "abc", "abc", "abc", "abc"), "abc|ab|   abc|abc   |"},
      {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
      {Format("%*d|%-*d|%.*f", 4, 1, 4, 2, 1, 0.25), "   1|2   |0.2"},
      {Format("%f|%.2f|%.0f|%#.0f", 1.5, 2.675, 2.5, 3.0), "1.500000|2.67|2|3."},
      {Format("%5.1f|%+.1f|%08.3f", -0.04, 1.0, -3.14159), " -0.0|+1.0|-003.142"},
      {Format("%e|%.2E", 12345.678, 0.000123), "1.234568e+04|1.23E-04"},
      {Format("%g|%g|%g|%G|%g", 0.0001, 0.00001, 123456.0, 1e20, 100.0),
       "0.0001|1e-05|123456|1E+20|100"},
      {Format("%f|%F|%5.1f", std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()),
       "inf|-INF|  nan"},
      {Format("%#g|%#g|%#.3G|%#.1g", 999999.5, 2.5, 1e-5, 0.0), "1.00000e+06|2.50000|1.00E-05|0."},
      {Format("%a", 1.5), "0x1.8p+0"},
      {Format("100%% %s", "sicher"), "100% sicher"},
      {Format("ohne"), "ohne"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.got, c.expected);
  }
}

TEST(FormatText, MatchesTheCLibraryForDoubles) {
  // Ties that round to even, values just below a carry into the next power of ten,
  // negative zero, the ends of the range and the subnormals.
  const double values[] = {0.0,      -0.0,     1.0,      -1.0,        0.1,          2.675,
                           0.5,      1.5,      2.5,      -2.5,        0.125,        9.995,
                           99.95,    999999.5, 9999995.0, 0.00009999995, 1e-5,     1e-7,
                           1e15,     1e16,     123456789.125, 1e300,  1.7976931348623157e308,
                           2.2250738585072014e-308, 5e-324, -123.456e-200};
  const char* formats[] = {"%f", "%.3f", "%.0f", "%e", "%.10e", "%.0e", "%g", "%.3g", "%.17g", "%#g", "%#.3G", "%12.4f", "%+.2e"};
  for (double value : values) {
    for (const char* format : formats) {
      char expected[512];
      std::snprintf(expected, sizeof expected, format, value);
      // The C library loses the zeros of "%#g" when rounding carries into a new digit
      // ("1.e+06"); the standard's text is in the conversions above.
      if (value == 999999.5 && std::string(format) == "%#g") continue;
      SCOPED_TRACE(std::string(format) + " " + expected);
      EXPECT_EQ(Format(format, value), expected);
    }
  }
}

TEST(FormatText, MatchesTheCLibraryForIntegers) {
  const std::int64_t values[] = {0, 1, -1, 7, -42, 255, 65535, 2147483647, -2147483648LL,
                                 4294967295LL, std::numeric_limits<std::int64_t>::max(),
                                 std::numeric_limits<std::int64_t>::min()};
  const char* formats[] = {"%lld", "%llu", "%llx", "%llX", "%llo", "%#llx", "%#llo", "%020lld", "%-8lld|", "%.5lld"};
  for (std::int64_t value : values) {
    for (const char* format : formats) {
      char expected[64];
      std::snprintf(expected, sizeof expected, format, static_cast<long long>(value));
      SCOPED_TRACE(std::string(format) + " " + expected);
      EXPECT_EQ(Format(format, value), expected);
    }
  }
}

TEST(FormatText, IgnoresTheProcessLocale) {
  // Whatever locale the process runs in (Qt sets it from the environment), a decimal
  // point stays a point.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "C.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) break;
  }
  EXPECT_EQ(Format("%.2f|%g|%d", 1234.5, 0.5, 1000000), "1234.50|0.5|1000000");
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
