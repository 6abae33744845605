// Message formats from a file filled with typed arguments: conversions that fit are
// filled like printf; those that do not are shown as written; the output is bounded.
#include <gtest/gtest.h>

#include <vector>

#include "Qvtappl/ui/checked_format.h"

namespace {

TEST(CheckedFormat, ConversionsAreFilledOnlyWithArgumentsOfTheirKind) {
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
  };
  const Case cases[] = {
      {"Satz %d von %s", {7, "Kunden"}, "Satz 7 von Kunden"},
      {"%5.2f|%-4d|%04X|%c", {3.14159, 42, 255u, 'A'}, " 3.14|42  |00FF|A"},
      {"%ld %I64d %hu", {1, 2, 3}, "1 2 3"},  // length modifiers follow the value
      {"%*d|%.*s", {4, 9, 2, "abc"}, "   9|ab"},
      {"100%% %s", {"fertig"}, "100% fertig"},
      {"Datei %s fehlt", {}, "Datei %s fehlt"},      // no argument
      {"Nummer %d", {"zwölf"}, "Nummer %d"},          // text for a number
      {"%s und %d", {12, "x"}, "%s und %d"},           // kinds swapped
      {"%d %s", {"x"}, "%d %s"},                         // a bad one still takes its place
      {"%n%s", {1, "a"}, "%na"},                         // never filled
      {"Ende %", {}, "Ende %"},
      {"%999999999d", {1}, nullptr},                     // width bounded, see below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::string out = FormatChecked(c.format, c.args, 1000);
    if (c.expected != nullptr) {
      EXPECT_EQ(out, c.expected);
    } else {
      EXPECT_LE(out.size(), 255u);
      EXPECT_EQ(out.back(), '1');
    }
  }
}

TEST(CheckedFormat, OutputIsCutAtTheLimit) {
  const std::vector<FormatArg> args = {std::string(200, 'x')};
  EXPECT_EQ(FormatChecked("Text: %s", args, 79), "Text: " + std::string(73, 'x'));
  EXPECT_EQ(FormatChecked(std::string(100, 'y'), {}, 79), std::string(79, 'y'));
}

}  // namespace
