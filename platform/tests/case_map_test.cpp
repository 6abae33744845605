// Tests of the 1252 case tables: letter pairs map both ways, and small letters without a
// capital ("ß", "µ", "ƒ") still count as lower case.
#include "platform/text/case_map.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CaseMap, LettersPairUpAndClassify) {
  struct Case {
    unsigned char lower;
    unsigned char upper;
  };
  // a/A, ä/Ä, ö/Ö, ü/Ü, š/Š, œ/Œ, ž/Ž, ÿ/Ÿ, þ/Þ
  const Case pairs[] = {{'a', 'A'},   {0xE4, 0xC4}, {0xF6, 0xD6}, {0xFC, 0xDC}, {0x9A, 0x8A},
                        {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}, {0xFE, 0xDE}};
  for (const Case& c : pairs) {
    SCOPED_TRACE(static_cast<int>(c.lower));
    EXPECT_EQ(ToUpper1252(c.lower), c.upper);
    EXPECT_EQ(ToLower1252(c.upper), c.lower);
    EXPECT_TRUE(IsLower1252(c.lower));
    EXPECT_TRUE(IsUpper1252(c.upper));
    EXPECT_FALSE(IsUpper1252(c.lower));
    EXPECT_FALSE(IsLower1252(c.upper));
  }
  // ß µ ƒ: lower case, no capital; × ÷ and digits: no letters.
  for (const unsigned char c : {0xDF, 0xB5, 0x83}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_TRUE(IsLower1252(c));
    EXPECT_EQ(ToUpper1252(c), c);
  }
  for (const unsigned char c : {0xD7, 0xF7, 0x35}) {
    EXPECT_FALSE(IsAlpha1252(c));
    EXPECT_FALSE(IsLower1252(c));
    EXPECT_EQ(ToUpper1252(c), c);
  }
}

}  // namespace
}  // namespace platform
