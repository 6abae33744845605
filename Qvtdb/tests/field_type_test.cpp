// Type codes: the class of every code range (EnumType) and the SQL column types.
#include <gtest/gtest.h>

#include <cstdint>

#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/fields/field_type.h"

namespace {

// Both tests walk a table of type codes and compare the field code's answer for each entry. The
// first runs every code of a range through EnumType; the second builds a DBField from length and
// code and compares its SQL type.
TEST(FieldType, EveryCodeRangeHasItsClass) {
  struct Range {
    int first;
    int last;
    fieldtype type;
  };
  const Range ranges[] = {
      {-3, 4, kFieldNumeric},   {5, 5, kFieldYesNo},     {6, 9, kFieldText},
      {10, 12, kFieldDate},     {13, 13, kFieldBinary},  {14, 14, kFieldVarText},
      {15, 15, kFieldLongBinary}, {16, 20, kFieldText},  {21, 32, kFieldDate},
      {33, 50, kFieldText},     {51, 62, kFieldNumeric}, {63, 300, kFieldText},
  };
  for (const Range& range : ranges) {
    for (int code = range.first; code <= range.last; ++code) {
      SCOPED_TRACE(code);
      EXPECT_EQ(EnumType(code), range.type);
    }
  }
  // The table stops at -3 and 300; the two extremes show that the outer classes go on to the ends
  // of the 32-bit range.
  EXPECT_EQ(EnumType(INT32_MIN), kFieldNumeric);
  EXPECT_EQ(EnumType(INT32_MAX), kFieldText);
}

TEST(FieldType, SqlTypesFollowCodeAndLength) {
  struct Case {
    int code;
    int length;
    const char* sql;
  };
  // Code 2 also sets the scale, so length 12 gives NUMERIC(12,2), while numeric code 55 gets scale
  // 0.
  const Case cases[] = {
      {2, 12, "NUMERIC(12,2)"}, {0, 5, "NUMERIC(5,0)"},  {55, 9, "NUMERIC(9,0)"},
      {5, 1, "INT"},            {6, 30, ""},              {8, 20, "CHAR(20)"},
      {10, 10, "DATE"},         {27, 8, "DATE"},          {13, 16, "BINARY(16)"},
      {14, 200, "VARCHAR(200)"}, {15, 0, "BLOB"},         {7, 4, ""},
      {40, 4, ""},              {63, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    DBField field("F", c.length, c.code);
    EXPECT_EQ(field.GetSQLType(), c.sql);
  }
}

}  // namespace
