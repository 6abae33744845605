/*
 * Checks the text InsertFieldText returns when a field number is added to what a pane already
 * holds. One table pairs format, text and field with the expected result, and a loop runs every
 * row.
 */
#include "Qvt/reports/param_insert.h"

#include <gtest/gtest.h>

namespace {

TEST(ParamInsertTest, FieldClicksJoinThePaneText) {
  // The format decides the ending: "7:" with field 12 becomes "7:(12)/" as a selection but
  // "7:(12)" as a change. Format kNone or field 0 returns the text unchanged.
  const struct {
    InsertFormat format;
    const char* text;
    int field;
    const char* result;
  } cases[] = {
      {InsertFormat::kSelection, "", 12, "12:"},
      {InsertFormat::kSelection, "7:", 12, "7:(12)/"},
      {InsertFormat::kSelection, "7:(12)/", 13, "7:(12)/(13)"},
      {InsertFormat::kSelection, "7:1/(", 13, "7:1/(13)"},
      {InsertFormat::kSelection, "7:1/2", 3, "7:1/23"},
      {InsertFormat::kChange, "", 7, "7:"},
      {InsertFormat::kChange, "7:", 12, "7:(12)"},
      {InsertFormat::kChange, "7:+(", 12, "7:+(12)"},
      {InsertFormat::kSearch, "abc", 12, "12:abc"},
      {InsertFormat::kSearch, "12:abc", 13, "12.13:abc"},
      {InsertFormat::kSearch, "12:a:b", 13, "12.13:a:b"},
      {InsertFormat::kList, "", 5, "5"},
      {InsertFormat::kList, "5", 6, "5.6"},
      {InsertFormat::kAppend, "01.02.", 2003, "01.02.2003"},
      {InsertFormat::kNone, "03.2026", 12, "03.2026"},
      {InsertFormat::kSelection, "7:", 0, "7:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(InsertFieldText(c.format, c.text, c.field), c.result);
  }
}

}  // namespace
