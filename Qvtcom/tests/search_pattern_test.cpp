// regex_compile and regex_match: a table of patterns against texts, the compilation
// errors, and texts longer than any fixed subject buffer.
#include "Qvtcom/text/search_pattern.h"

#include <gtest/gtest.h>

#include <string>

#include "Qvtcom/store/qvterror.h"

namespace {

TEST(SearchPattern, MatchesTable) {
  struct Case {
    const char* pattern;
    int ignore_case;
    std::string text;
    int lower_case;
    int want;
  } cases[] = {
      {"abc$", 0, "xxabc", 0, 1},   {"abc$", 0, "abcx", 0, 0},
      {"ab$", 0, "ab\ncd", 0, 1},   // a line feed inside the text ends a line too
      {"^ab", 0, "abc", 0, 1},      {"^ab", 0, "cab", 0, 0},
      {"a.c", 0, "a.c", 0, 1},      {"a.c", 0, "abc", 0, 0},
      {"a?c", 0, "abc", 0, 1},      {"a?b", 0, "a\nb", 0, 0},
      {"ab*c", 0, "ac", 0, 1},      {"ab*c", 0, "abbbc", 0, 1},
      {"ab+c", 0, "ac", 0, 0},      {"ab+c", 0, "abbc", 0, 1},
      {"ab-c", 0, "ac", 0, 1},      {"ab-c", 0, "abc", 0, 1},
      {"^ab-c", 0, "abbc", 0, 0},   // zero or one, never two
      {"a*ab", 0, "aaab", 0, 1},    // the repetition gives characters back
      {"^x?*y$", 0, "xabcy", 0, 1},
      {"[a-c]x", 0, "bx", 0, 1},    {"[^a-c]x", 0, "bx", 0, 0},
      {"[^a-c]x", 0, "dx", 0, 1},   {"[xa-cz]", 0, "q", 0, 0},
      {"[-a]", 0, "-", 0, 1},       {"[a-]", 0, "-", 0, 1},
      {"[\\]]", 0, "]", 0, 1},      {"[\\^]", 0, "^", 0, 1},
      {":dx", 0, "7x", 0, 1},       {":d", 0, "abc", 0, 0},
      {"^:a+$", 0, "Rechnung", 0, 1}, {"^:a+$", 0, "R2", 0, 0},
      {"^:n+$", 0, "R2", 0, 1},     {"a: b", 0, "a\tb", 0, 1},
      {"a:Db", 0, "a5b", 0, 1},     {"a\\*", 0, "a*", 0, 1},
      {"a\\*", 0, "aa", 0, 0},      {"ab\\", 0, "ab\\", 0, 1},
      {"(1)", 0, "x(1)", 0, 1},
      // Ignoring case at compilation lower-cases the pattern; the text is lower-cased
      // only when the match asks for it.
      {"ABC", 1, "xabc", 0, 1},     {"ABC", 1, "XABC", 0, 0},
      {"ABC", 1, "XABC", 1, 1},     {"[A-C]", 1, "b", 0, 1},
      {"abc", 0, "ABC", 1, 1},      {"ABC", 0, "ABC", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
    ASSERT_EQ(regex_compile(c.pattern, c.ignore_case), 0);
    EXPECT_EQ(regex_match(c.text.c_str(), c.lower_case), c.want);
  }
}

TEST(SearchPattern, CompilationErrors) {
  const std::string long_literal(300, 'x');
  const std::string big_set = "[" + std::string(255, 'a') + "]";  // count byte would be 256
  struct Case {
    std::string pattern;
    const char* text;
  } cases[] = {
      {"*abc", "Fehler in Suchbegriff"}, {"a**", "Fehler in Suchbegriff"},
      {"a*+", "Fehler in Suchbegriff"},  {"^*", "Fehler in Suchbegriff"},
      {"$+", "Fehler in Suchbegriff"},   {":x", "Fehler in Suchbegriff"},
      {"ab:", "Fehler in Suchbegriff"},  {"[abc", "Fehler in Suchbegriff"},
      {"[ab\\", "Fehler in Suchbegriff"}, {big_set, "Fehler in Suchbegriff"},
      {long_literal, "REGEX : Pattern too complex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    try {
      regex_compile(c.pattern.c_str(), 0);
      ADD_FAILURE() << "no error";
    } catch (const QVTError& e) {
      EXPECT_STREQ(e.ErrorText().GetData(), c.text);
      EXPECT_EQ(e.ErrorClass(), 0);
    }
    // A failed compilation leaves no program that could match by accident.
    EXPECT_EQ(regex_match("", 0), 0);
  }
  // The largest pattern that fits: 129 literals take 258 bytes, plus the two end bytes.
  EXPECT_EQ(regex_compile(std::string(129, 'x').c_str(), 0), 0);
  EXPECT_THROW(regex_compile(std::string(130, 'x').c_str(), 0), QVTError);
}

// The subject once lived in a 264-byte buffer; field values may be longer.
TEST(SearchPattern, SearchesTextsOfAnyLength) {
  const std::string text = std::string(5000, 'x') + "Ende";
  ASSERT_EQ(regex_compile("Ende$", 0), 0);
  EXPECT_EQ(regex_match(text.c_str(), 0), 1);
  ASSERT_EQ(regex_compile("^x*:d", 0), 0);
  EXPECT_EQ(regex_match(text.c_str(), 0), 0);
}

// Many repetitions against a text that fails only at its end once took time exponential
// in the repetitions (every split of the text among them was tried).
TEST(SearchPattern, ManyRepetitionsStayFast) {
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "a*";
  ASSERT_EQ(regex_compile((pattern + "b").c_str(), 0), 0);
  EXPECT_EQ(regex_match(std::string(300, 'a').c_str(), 0), 0);
  EXPECT_EQ(regex_match((std::string(300, 'a') + "b").c_str(), 0), 1);
}

}  // namespace
