// The time of day of the current minute as "HH:MM", made by each thread for itself once a
// minute: record runs write it into the time field with every record they copy, and the
// local time's conversion would cost more than the rest of their copy.
#pragma once

#include <array>
#include <cstddef>

#include "Qvtcom/export.h"

namespace qvtcom {

// The text and zeros behind it to the end of the buffer, so that a field of any length
// below the buffer's can be compared with it, terminator included.
struct MinuteText {
  static constexpr std::size_t kLongest = 7;  // characters kept of the formatted time
  std::array<char, 16> text{};
};

// The calling thread's text of the current local minute. It stays the thread's own and
// changes only at the thread's next call in another minute.
QVTCOM_API const MinuteText& CurrentMinuteText();

}  // namespace qvtcom
