// The key attribute letters: typing stores the flag word, the word shows as letters.
#include <gtest/gtest.h>

#include "Morv/core/appdoc/flag_letters.h"

namespace {

TEST(FlagLetters, TypedLettersGiveTheWordAndTheWordShowsItsLetters) {
  struct Case {
    const char* typed;
    std::uint32_t flags;
    const char* shown;
  } const cases[] = {
      {"ps", 0x81, "SP"},
      {"Q", 0, ""},
      {"SOP", 0x85, "SOP"},
      {"t", 0x10000, "T"},
      {"ss", 0x1, "S"},         // twice counts once
      {"x t", 0x14000, "XT"},   // the blank names no bit
      {"n1-", 0x2, "N"},        // characters outside the alphabet are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(LettersToFlags(c.typed), c.flags);
    EXPECT_EQ(FlagsToLetters(c.flags), c.shown);
  }
}

TEST(FlagLetters, TheConditionBitHasNoLetter) {
  EXPECT_EQ(FlagsToLetters(0x8085), "SOP");
  EXPECT_EQ(FlagsToLetters(0x18000), "T");
}

}  // namespace
