// Type codes with their sizes and names, and segment numbers, as both compiler and run
// time read them; numbers outside the tables answer empty rather than reading past them.
#include "dvcommon/script_types.h"

#include <gtest/gtest.h>

namespace dvcommon {
namespace {

TEST(ScriptTypes, CodesSizesAndNames) {
  struct Case {
    int code;
    const char* name;
    int size;
  };
  const Case cases[] = {{0, "UNKNOWN", 0}, {1, "VOID", 0},   {2, "CHAR", 1},    {3, "INT", 4},
                        {4, "LONGINT", 8}, {5, "REAL", 8},   {6, "STRING", 8},  {7, "POINTER", 4},
                        {8, "RECORD", 4},  {9, "ARRAY", 4},  {10, "DBFIELD", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = static_cast<TypeCode>(c.code);
    EXPECT_EQ(TypeName(type), c.name);
    EXPECT_EQ(TypeSize(type), c.size);
    EXPECT_EQ(TypeCodeFromName(c.name), type);
  }
  for (int bad : {-1, 11, 1000}) {
    EXPECT_FALSE(IsValidTypeCode(bad));
    EXPECT_EQ(TypeSize(static_cast<TypeCode>(bad)), 0);
    EXPECT_EQ(TypeName(static_cast<TypeCode>(bad)), "");
  }
  EXPECT_FALSE(TypeCodeFromName("int"));
}

TEST(ScriptTypes, SegmentNumbers) {
  struct Case {
    int number;
    const char* name;
    bool has_image;
  };
  const Case cases[] = {{1, "STACK", true}, {2, "GLOBAL", false}, {3, "EXTERN", false},
                        {4, "CODE", true},  {5, "DATA", true},    {6, "CONST", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto segment = static_cast<Segment>(c.number);
    EXPECT_EQ(SegmentName(segment), c.name);
    EXPECT_EQ(SegmentFromName(c.name), segment);
    EXPECT_EQ(SegmentHasImage(segment), c.has_image);
  }
  for (int bad : {0, 7, -6}) {
    EXPECT_FALSE(IsValidSegment(bad));
    EXPECT_FALSE(SegmentHasImage(static_cast<Segment>(bad)));
    EXPECT_EQ(SegmentName(static_cast<Segment>(bad)), "");
  }
}

}  // namespace
}  // namespace dvcommon
