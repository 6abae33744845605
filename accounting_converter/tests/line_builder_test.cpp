// The layout machinery: hooks replace or drop, and summing merges lines of one group
// (fields 120 and 110) into one pending line with the running sum of field 115.
#include "accounting_converter/line_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "accounting_converter/text_rules.h"

namespace zorb {
namespace {

constexpr LayoutEntry kSumLayout[] = {{120, 4, 0}, {110, 5, 0}, {115, 8, 15}};

// What a summing writer does per line: a group change writes the pending line, the
// amount goes into the running sum, the built line becomes the pending one.
std::vector<std::string> SumLines(const std::vector<std::string>& lines) {
  BookingReader reader(16384, false);
  LineSummer summer;
  std::vector<std::string> written;
  const FieldHook hook = [&](int field, const BookingReader& f) {
    if (field != 115) return HookResult::Keep();
    const double sum = summer.AddAmount(NumberOf(f.Value(115)));
    if (sum == 0) return HookResult::Skip();
    return HookResult::Replace(NumberText(std::fabs(sum)));
  };
  std::string line;
  long number = 0;
  for (const std::string& booking : lines) {
    reader.ReadLine(booking, ++number);
    if (auto pending = summer.BeginLine(reader)) written.push_back(*pending);
    if (BuildLine(Layout{kSumLayout, 17}, reader, hook, line)) {
      summer.KeepPending(line);
    } else {
      summer.DropPending();
    }
  }
  if (auto pending = summer.Finish()) written.push_back(*pending);
  return written;
}

std::string Booking(const char* account, const char* amount) {
  char text[64];
  std::snprintf(text, sizeof text, "120004000%s110001000%s115%03zu000%s", account, "7", std::strlen(amount), amount);
  return text;
}

TEST(LineSummer, OneGroupGivesOneLineWithTheSum) {
  EXPECT_EQ(SumLines({Booking("4000", "10"), Booking("4000", "20"), Booking("4000", "-5")}),
            (std::vector<std::string>{"4000    7   25.00"}));
}

TEST(LineSummer, AGroupChangeWritesThePendingLine) {
  EXPECT_EQ(SumLines({Booking("4000", "10"), Booking("4100", "-3"), Booking("4100", "1")}),
            (std::vector<std::string>{"4000    7   10.00", "4100    7    2.00"}));
  EXPECT_EQ(SumLines({Booking("4000", "10"), Booking("4000", "-10")}), std::vector<std::string>{})
      << "a line that drops clears the pending one";
}

}  // namespace
}  // namespace zorb
