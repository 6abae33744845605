// Field helpers on zero-terminated texts and blank-padded fields: tables of each
// helper's edge cases, in-place use where dest and source are the same buffer.
#include "Qvtcom/base/text_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Most cases sit in tables, and SCOPED_TRACE names the running row so that a failure can be traced
// to its input. Helpers that write get a local buffer, preset where its old content matters to the
// result.
TEST(TextFields, Empty) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {{nullptr, 1}, {"", 1}, {"   ", 1}, {"\t", 0}, {" a ", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(empty(c.text), c.want);
  }
}

// A minus counts even after a digit, so "1-2" gives -12, and a second one does not flip the sign
// back, so "--5" gives -5. A leading blank yields 0, and a width beyond the text stops at its
// terminator.
TEST(TextFields, Midival) {
  struct Case {
    const char* text;
    int width;
    int want;
  } cases[] = {
      {"-12x", 4, -12}, {" 12", 3, 0},   {"123", 2, 12},  {"12", 0, 0},
      {"1-2", 3, -12},  {"--5", 3, -5},  {"7", 5, 7},     {"0042", 4, 42},
      {"12", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "/" + std::to_string(c.width));
    EXPECT_EQ(midival(c.text, c.width), c.want);
  }
}

TEST(TextFields, Right) {
  const char* text = "abcdef";
  EXPECT_STREQ(right(text, 2), "ef");
  // A count that covers the whole text must return the text pointer itself; EXPECT_EQ compares
  // addresses here.
  EXPECT_EQ(right(text, 6), text);
  EXPECT_EQ(right(text, 9), text);
  EXPECT_STREQ(right(text, 0), "");
  EXPECT_STREQ(right(text, -3), "");
}

TEST(TextFields, LeftAndRightBoundFields) {
  struct Case {
    const char* source;
    int width;
    const char* left;
    const char* right;
  } cases[] = {
      {"abc", 5, "abc  ", "  abc"}, {"abcdef", 3, "abc", "def"}, {"", 2, "  ", "  "},
      {"abc", 0, "", ""},           {"abc", 3, "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + "/" + std::to_string(c.width));
    char field[16];
    // The filler holds no zero byte, so the comparison fails unless the helper writes a terminator
    // after width characters.
    std::memset(field, '#', sizeof field);
    EXPECT_EQ(leftbound(field, c.source, c.width), field);
    EXPECT_STREQ(field, c.left);
    std::memset(field, '#', sizeof field);
    EXPECT_EQ(rightbound(field, c.source, c.width), field);
    EXPECT_STREQ(field, c.right);
    // The same in place.
    std::strcpy(field, c.source);
    EXPECT_STREQ(leftbound(field, field, c.width), c.left);
    std::strcpy(field, c.source);
    EXPECT_STREQ(rightbound(field, field, c.width), c.right);
  }
}

TEST(TextFields, RtrimFillnullCaseAndCenter) {
  char buffer[32];
  EXPECT_STREQ(rtrim(buffer, "ab  "), "ab");
  EXPECT_STREQ(rtrim(buffer, "   "), "");
  std::strcpy(buffer, " a b \t ");
  EXPECT_STREQ(rtrim(buffer, buffer), " a b \t");

  std::strcpy(buffer, " 1 2 ");
  fillnull(buffer);
  EXPECT_STREQ(buffer, "01020");

  std::strcpy(buffer, "aZ\xE4!");
  EXPECT_STREQ(upper(buffer), "AZ\xE4!");
  EXPECT_STREQ(lower(buffer), "az\xE4!");

  std::strcpy(buffer, "..........");
  // The buffer's old text sets the width: 10 - 3 leaves 7, so 3 dots stay before "abc" and 4
  // after.
  center(buffer, "abc");
  EXPECT_STREQ(buffer, "...abc....");
  std::strcpy(buffer, "..");
  center(buffer, "abc");
  EXPECT_STREQ(buffer, "..");
}

TEST(TextFields, LFToCRLF) {
  struct Case {
    const char* source;
    const char* want;
  } cases[] = {{"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"\r\r", ""}, {"\n\n", "\r\n\r\n"},
               {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    char dest[32];
    // The returned length leaves out the terminator: "a\nb" gives 4, and "\r\r" gives 0 because
    // CRs without an LF vanish.
    EXPECT_EQ(LFToCRLF(c.source, dest), static_cast<int>(std::strlen(c.want)));
    EXPECT_STREQ(dest, c.want);
  }
}

// The result is the index of the last dot, but a dot at index 0 or before a later backslash does
// not count.
TEST(TextFields, FindExtension) {
  struct Case {
    const char* name;
    int want;
  } cases[] = {{"a.b\\c", -1}, {".cfg", -1}, {"x.y.z", 3}, {"QVT1AA00.REL", 8},
               {"c:x", -1},    {"d/e.f", 3}, {"noext", -1}, {"", -1}, {"a.", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindExtension(c.name), c.want);
  }
  EXPECT_EQ(FindExtension(nullptr), -1);
}

}  // namespace
