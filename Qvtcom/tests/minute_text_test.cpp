// CurrentMinuteText: the local time of day as "HH:MM" with zeros to the buffer's end, and
// a buffer of each thread's own, which another thread's call in a new minute cannot
// change under a reader.
#include "Qvtcom/time/minute_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"

namespace {

std::string Now() {
  const SString text = StringTime(GetSysTime(), "%H:%M");
  return text.GetData() != nullptr ? text.GetData() : "";
}

TEST(MinuteText, IsTheTimeOfDayWithZerosBehindIt) {
  // The minute may move on between the two readings: then the next try falls within one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::string before = Now();
    const qvtcom::MinuteText& made = qvtcom::CurrentMinuteText();
    const std::string text(made.text.data());
    if (Now() != before) continue;
    EXPECT_EQ(text, before);
    ASSERT_EQ(text.size(), 5u);
    for (std::size_t n = text.size(); n < made.text.size(); ++n) EXPECT_EQ(made.text[n], 0) << n;
    return;
  }
  FAIL() << "the minute moved on at every reading";
}

TEST(MinuteText, EachThreadHasItsOwn) {
  const qvtcom::MinuteText* mine = &qvtcom::CurrentMinuteText();
  const qvtcom::MinuteText* other = nullptr;
  std::thread([&other] { other = &qvtcom::CurrentMinuteText(); }).join();
  EXPECT_NE(mine, other);
  EXPECT_EQ(mine, &qvtcom::CurrentMinuteText());
}

}  // namespace
