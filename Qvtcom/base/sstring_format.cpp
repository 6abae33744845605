// sformat: printf-style formatting into a new SString. The text is measured and written
// by vsnprintf in the "C" locale; a result too long for the first buffer is written a
// second time straight into a string buffer of the exact length, so there is no limit
// (a fixed 4096-byte buffer would overflow on long texts).
#include <cstdarg>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/sstring.h"

namespace {

struct EndArgs {
  va_list& args;
  ~EndArgs() { va_end(args); }
};

}  // namespace

SString sformat(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const EndArgs end_again{again};
  const int n = qvtcom::FormatCLocale(small, sizeof small, format, args);
  va_end(args);
  SString result;
  if (n > 0 && static_cast<size_t>(n) < sizeof small) {
    result.Assign(small, n);
  } else if (n > 0) {
    char* chars = result.Alloc(n);
    qvtcom::FormatCLocale(chars, static_cast<size_t>(n) + 1, format, again);
  }
  return result;
}
