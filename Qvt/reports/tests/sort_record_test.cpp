// The sort record's columns and each field type's form in it.
#include "Qvt/reports/sort_record.h"

#include <gtest/gtest.h>

#include "Qvtdb/fields/dbfield.h"

namespace {

TEST(SortRecord, PrefixHoldsMaskNumberAndBothLinks) {
  EXPECT_EQ(SortRecordPrefix(1, 42, 0), "01,00000000042,00000000000");
  EXPECT_EQ(SortRecordPrefix(30, 12345678901, 7), "30,12345678901,00000000007");
}

TEST(SortRecord, FieldsTakeTheirWidthByType) {
  const struct {
    const char* name;
    int length;
    int typeCode;
    const char* text;  // the value as the field holds it; null: a number set by value
    double number;
    const char* expected;
  } cases[] = {
      {"text left-aligned", 20, kTypeFreeText, "Meier", 0, "Meier               "},
      {"text cut to its width", 4, kTypeFixedText, "Meierhof", 0, "Meie"},
      {"number right-aligned", 8, 2, nullptr, 12.5, "   12.50"},
      {"negative number", 8, 2, nullptr, -12.5, ".9987.50"},
      {"negative without decimals", 6, 0, nullptr, -3, ".99997"},
      {"yes/no flag", 1, kTypeYesNo, "1", 0, "1"},
      {"date", 10, 10, "31.12.1999", 0, "19991231  "},
      {"empty date", 10, 10, "", 0, "          "},
      {"blank date", 10, 10, "          ", 0, "          "},
      {"invalid date", 10, 10, "31.02.1999", 0, "          "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DBFieldBase field(c.length, c.typeCode);
    field.Alloc();
    if (c.text != nullptr)
      field.Copy(c.text);
    else
      field.Format(c.number);
    std::string out = "x";
    AppendSortValue(out, field, c.length);
    EXPECT_EQ(out, std::string("x") + c.expected);
    field.Delete();  // a field frees its own buffer only when told
  }
}

}  // namespace
