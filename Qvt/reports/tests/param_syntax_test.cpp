/*
 * Runs the parsers for selections, field lists, searches, changes, sort fields, dates and update
 * functions on short texts and checks the message number and the stored result. FakeParamFields
 * supplies the field rules, so no application is needed. Where a pane also writes ReportParams,
 * the test parses first and then inspects the conditions or fields written. A recurring rule is
 * that a refused text leaves the earlier state as it was.
 */
#include "Qvt/reports/param_syntax.h"

#include <gtest/gtest.h>

#include <string>

#include "Qvt/reports/tests/fake_param_fields.h"

namespace {

// Message 0 means the text is accepted. The bounds are null in the refused rows, which the loop
// must therefore leave before it compares strings.
struct SelectionCase {
  const char* text;
  int message;
  const char* lower;
  const char* upper;
  // Without a sign the comparisons are 5 and 2. A ">" after the lower value makes the first 6, and
  // a "<" before the upper value makes the second 1.
  int lowerComparison;
  int upperComparison;
};

// A single value fills both bounds, and "@" ends the value: "12:4711@x" gives 4711 twice. A
// decimal comma becomes a point, so "1,5" is kept as "1.5". The backslash separates bounds that
// contain slashes themselves, as in the row for field 13.
TEST(ParamSyntaxTest, SelectionTexts) {
  const SelectionCase cases[] = {
      {"12:100/200", 0, "100", "200", 5, 2},
      {"kdnr:100/200", 0, "100", "200", 5, 2},
      {"12:100>/200", 0, "100", "200", 6, 2},
      {"12:100/<200", 0, "100", "200", 5, 1},
      {"12:/200", 0, "", "200", 5, 2},
      {"12:4711", 0, "4711", "4711", 5, 2},
      {"12:4711@x", 0, "4711", "4711", 5, 2},
      {"12:1,5/2 ", 0, "1.5", "2", 5, 2},
      {"13:01/02/2003\\31/12/2003", 0, "01/02/2003", "31/12/2003", 5, 2},
      {"15:ja/ja", 0, "1", "1", 5, 2},
      {"15:nein/nein", 0, "0", "0", 5, 2},
      {"14:1.2.03", 0, "01.02.2003", "01.02.2003", 5, 2},
      {"12:(13)/(14)", 0, "(13)", "(14)", 5, 2},
      {"14:31.2.2003", 12, nullptr, nullptr, 0, 0},
      {"12:200/100", 15, nullptr, nullptr, 0, 0},
      {"12:abc", 12, nullptr, nullptr, 0, 0},
      {"12:1234567890123456789012345678901234567890", 12, nullptr, nullptr, 0, 0},
      {"12:(99)", 12, nullptr, nullptr, 0, 0},
      {"13:1234567890123456789012345678901", 12, nullptr, nullptr, 0, 0},
      {"12", 16, nullptr, nullptr, 0, 0},
      {"99:1", 11, nullptr, nullptr, 0, 0},
      {"x:1", 11, nullptr, nullptr, 0, 0},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh pane for each row, so that its size shows what this text alone did.
    FakeParamFields fields;
    SelectionParams pane;
    const ParamMessage m = pane.AddSelection(fields, c.text);
    EXPECT_EQ(m.number, c.message);
    if (c.message != 0) {
      EXPECT_TRUE(pane.Selections().empty());
      continue;
    }
    ASSERT_EQ(pane.Selections().size(), 1u);
    const FieldSelection& s = pane.Selections()[0];
    EXPECT_EQ(s.lower, c.lower);
    EXPECT_EQ(s.upper, c.upper);
    EXPECT_EQ(s.lowerComparison, c.lowerComparison);
    EXPECT_EQ(s.upperComparison, c.upperComparison);
  }
}

// Fields 1 to 10 fill the pane, so a range for field 11 is refused until another field's range is
// removed.
TEST(ParamSyntaxTest, SelectionsAreReplacedRemovedAndLimitedToTen) {
  FakeParamFields fields;
  SelectionParams pane;
  for (int f = 1; f <= 10; ++f) ASSERT_TRUE(pane.AddSelection(fields, std::to_string(f) + ":1/2").ok());
  EXPECT_EQ(pane.AddSelection(fields, "11:1/2").number, 34);
  EXPECT_TRUE(pane.AddSelection(fields, "3:5/6").ok()) << "a new range for a selected field does not count";
  ASSERT_EQ(pane.Selections().size(), 10u);
  // The new range takes the place of the old one, so field 3 is still at index 2.
  EXPECT_EQ(pane.Selections()[2].lower, "5");
  // Nothing after the colon removes the field's selection.
  EXPECT_TRUE(pane.AddSelection(fields, "3:").ok());
  EXPECT_EQ(pane.Selections().size(), 9u);
  EXPECT_TRUE(pane.AddSelection(fields, "11:1/2").ok());
  EXPECT_EQ(pane.AddSelection(fields, "4:9/1").number, 15);
  // With field 3 gone, index 2 is field 4, whose lower bound is still the "1" from the first loop.
  EXPECT_EQ(pane.Selections()[2].lower, "1") << "a failed text keeps the earlier selection";
}

// An empty bound writes no condition: "12:/200" gives one and "7:(12)/3" gives two, three in all.
TEST(ParamSyntaxTest, SelectionWritesConditions) {
  FakeParamFields fields;
  SelectionParams pane;
  ASSERT_TRUE(pane.AddSelection(fields, "12:/200").ok());
  ASSERT_TRUE(pane.AddSelection(fields, "7:(12)/3").ok());
  ReportParams params;
  pane.WriteParams(fields, params);
  ASSERT_EQ(params.selections.size(), 3u);
  const SingleSelection& upper = params.selections[0].selection;
  EXPECT_EQ(upper.kind, 2);
  EXPECT_EQ(upper.flags, 16);
  EXPECT_EQ(upper.field_number, 12);
  EXPECT_TRUE(upper.field_name == "kdnr");
  EXPECT_TRUE(upper.value == "200");
  // The lower bound of field 7 refers to field 12, so the condition names a second field, and its
  // flags are 17 where the plain value had 16.
  const SingleSelection& reference = params.selections[1].selection;
  EXPECT_EQ(reference.kind, 5);
  EXPECT_EQ(reference.flags, 17);
  EXPECT_EQ(reference.second_field_number, 12);
  EXPECT_TRUE(reference.second_field_name == "kdnr");
  // The system fields hold the bounds of the first selection; those of the second would be "(12)"
  // and "3".
  EXPECT_EQ(fields.systemFields["__selectvon"], "");
  EXPECT_EQ(fields.systemFields["__selectbis"], "200");
}

// Entry 0 is the field before the colon and is not counted, so "5:1,2+3" has count 3 but writes
// four output fields.
TEST(ParamSyntaxTest, FieldLists) {
  FakeParamFields fields;
  FieldList list;
  ASSERT_TRUE(ParseList(fields, "5:1,2+3", list).ok());
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.entries[0].fieldNumber, 5);
  EXPECT_EQ(list.entries[1].fieldNumber, 1);
  EXPECT_EQ(list.entries[1].joinFlag, 0);
  // The "+" marks the entry before it, here field 2, and not the one after.
  EXPECT_EQ(list.entries[2].joinFlag, 1);
  EXPECT_EQ(list.entries[3].fieldNumber, 3);
  ReportParams params;
  WriteFieldList(list, params);
  EXPECT_EQ(params.outputFieldCount, 3);
  EXPECT_EQ(params.outputFields.size(), 4u);

  // A "+" directly after the colon marks entry 0, and "20:" before a field sets that field's
  // column.
  ASSERT_TRUE(ParseList(fields, "5:+20:kdnr.3", list).ok());
  EXPECT_EQ(list.entries[0].joinFlag, 1);
  EXPECT_EQ(list.entries[1].column, 20);
  EXPECT_EQ(list.entries[1].fieldNumber, 12);

  // Each of these texts gives count -1, and writing such a list adds no output fields.
  for (const char* all : {"*", "", "5:*", "5:"}) {
    SCOPED_TRACE(all);
    ASSERT_TRUE(ParseList(fields, all, list).ok());
    EXPECT_EQ(list.count, -1);
    ReportParams untouched;
    WriteFieldList(list, untouched);
    EXPECT_EQ(untouched.outputFieldCount, -1);
    EXPECT_TRUE(untouched.outputFields.empty());
  }

  // The fake allows each of these numbers, so the refusal with 16 is not about an unknown field,
  // which would be 11.
  std::string forty;
  for (int f = 1; f <= 40; ++f) forty += std::to_string(f) + ",";
  const struct {
    std::string text;
    int message;
  } errors[] = {{"12345:1", 16}, {"1,10000", 16}, {"1,123456789012345678", 16}, {"1,99", 11},
                {"0", 11},       {forty, 16},   {std::string(250, '1'), 12}};
  for (const auto& e : errors) {
    SCOPED_TRACE(e.text);
    FieldList kept;
    ASSERT_TRUE(ParseList(fields, "1", kept).ok());
    EXPECT_EQ(ParseList(fields, e.text, kept).number, e.message);
    EXPECT_EQ(kept.count, 1) << "a failed list keeps the previous one";
  }
  // The last argument makes the difference: without it the text "0" was refused with 11 above.
  EXPECT_TRUE(ParseList(fields, "1,0,2", list, true).ok()) << "a label list takes 0 as an empty line";
}

// Without a colon the whole text is searched for and no fields are listed. The 4 passed to
// WriteParams then sets the number of conditions; with "kdnr.13:" the two listed fields do.
TEST(ParamSyntaxTest, SearchTexts) {
  FakeParamFields fields;
  SearchParams pane;
  ASSERT_TRUE(pane.ParseSearch(fields, "abc").ok());
  EXPECT_EQ(pane.List().count, -1);
  ReportParams all;
  pane.WriteParams(fields, 4, all);
  ASSERT_EQ(all.selections.size(), 4u);
  EXPECT_EQ(all.selections[3].selection.kind, 8);
  // The test has not touched ignoreCase yet, so it is on by default.
  EXPECT_EQ(all.selections[3].selection.flags, 16 | SingleSelection::kIgnoreCase);

  ASSERT_TRUE(pane.ParseSearch(fields, "kdnr.13:abc").ok());
  EXPECT_EQ(pane.Text(), "abc");
  ReportParams two;
  pane.phone = true;
  pane.ignoreCase = false;
  pane.WriteParams(fields, 4, two);
  ASSERT_EQ(two.selections.size(), 2u);
  EXPECT_EQ(two.selections[0].selection.field_number, 12);
  EXPECT_EQ(two.selections[1].selection.field_number, 13);
  EXPECT_EQ(two.selections[1].selection.flags, 16 | SingleSelection::kSimilarity);

  EXPECT_EQ(pane.ParseSearch(fields, "99:abc").number, 11);
  pane.regular = true;
  EXPECT_TRUE(pane.ParseSearch(fields, "^a[b-d]+").ok());
  // A pattern error has number 0 and still is not ok, so callers must ask ok() and not compare the
  // number with 0.
  const ParamMessage bad = pane.ParseSearch(fields, "a[b");
  EXPECT_EQ(bad.number, 0);
  EXPECT_FALSE(bad.ok()) << "a pattern that does not compile is reported";
  // The last pattern that compiled stays in place.
  EXPECT_EQ(pane.Text(), "^a[b-d]+");
  EXPECT_EQ(pane.ParseSearch(fields, std::string(100, 'x')).number, 12);
}

// valueField is the number of the field the value refers to, or 0 for a plain value; value keeps
// the brackets, as in "(12)".
struct ChangeCase {
  const char* text;
  int message;
  int operation;
  const char* value;
  int valueField;
};

// The first character picks the operation: none 0, "+" 2, "-" 3, "*" 4 and "/" 5, but "-" on the
// text field 13 gives 1. An operator without a value is refused with 18, "+" or "*" on a text
// field with 19. A reference to an unknown field gives 11 here, where a selection gives 12.
TEST(ParamSyntaxTest, ChangeTexts) {
  const ChangeCase cases[] = {
      {"7:+10", 0, 2, "10", 0},
      {"7:12,5", 0, 0, "12.5", 0},
      {"7:-3", 0, 3, "3", 0},
      {"7:*2", 0, 4, "2", 0},
      {"7:/(12)", 0, 5, "(12)", 12},
      {"13:-x", 0, 1, "x", 0},
      {"13:neu", 0, 0, "neu", 0},
      {"14:+7", 0, 2, "7", 0},
      {"7:*", 18, 0, nullptr, 0},
      {"7:/", 18, 0, nullptr, 0},
      {"13:+1", 19, 0, nullptr, 0},
      {"13:*2", 19, 0, nullptr, 0},
      {"7:+1e400", 12, 0, nullptr, 0},
      {"7:1234567890123456789012345678901234567890", 12, 0, nullptr, 0},
      {"7:666", 12, 0, nullptr, 0},
      {"7:abc", 12, 0, nullptr, 0},
      {"7:(99)", 11, 0, nullptr, 0},
      {"99:1", 11, 0, nullptr, 0},
      {"7", 16, 0, nullptr, 0},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.text);
    FakeParamFields fields;
    ChangeParams pane;
    const ParamMessage m = pane.AddChange(fields, c.text);
    EXPECT_EQ(m.number, c.message);
    if (c.message != 0) {
      EXPECT_TRUE(pane.Changes().empty());
      continue;
    }
    ASSERT_EQ(pane.Changes().size(), 1u);
    EXPECT_EQ(pane.Changes()[0].operation, c.operation);
    EXPECT_EQ(pane.Changes()[0].value, c.value);
    EXPECT_EQ(pane.Changes()[0].valueField, c.valueField);
  }
  FakeParamFields fields;
  ChangeParams pane;
  // The message carries the field's Description as its argument.
  EXPECT_EQ(pane.AddChange(fields, "7:666").argument, "Feld 7");
}

// Changes to the same field add up, unlike selections, where a second range replaces the first. So
// 39 times "7:+1" fills the pane.
TEST(ParamSyntaxTest, FortiethChangeIsRefused) {
  FakeParamFields fields;
  ChangeParams pane;
  for (int i = 0; i < 39; ++i) ASSERT_TRUE(pane.AddChange(fields, "7:+1").ok());
  EXPECT_EQ(pane.AddChange(fields, "7:+1").number, 33);
  ReportParams params;
  pane.WriteParams(params);
  EXPECT_EQ(params.changes.size(), 39u);
}

TEST(ParamSyntaxTest, SortField) {
  FakeParamFields fields;
  std::int32_t sortField = 0;
  EXPECT_TRUE(TakeSortField(fields, "kdnr", sortField).ok());
  EXPECT_EQ(sortField, 12);
  EXPECT_EQ(TakeSortField(fields, "99", sortField).number, 11);
  // The refused field leaves the sort field at 12.
  EXPECT_EQ(sortField, 12);
}

}  // namespace

namespace {

// Commas count as points, and two-digit years are completed: 26 to 2026, 03 to 2003, 99 to 1999. A
// refused date leaves kept empty.
TEST(ParamSyntaxTest, MonthAndDayTexts) {
  const struct {
    bool day;
    const char* text;
    int message;
    const char* kept;
  } cases[] = {
      {false, "3.26", 0, "03.2026"},   {false, "12,1999", 0, "12.1999"}, {false, "13.2026", 12, ""},
      {true, "1.2.03", 0, "01.02.2003"}, {true, "31,12,99", 0, "31.12.1999"}, {true, "31.2.2003", 12, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string kept;
    const ParamMessage m = c.day ? TakeDay(c.text, kept) : TakeMonth(c.text, kept);
    EXPECT_EQ(m.number, c.message);
    EXPECT_EQ(kept, c.kept);
  }
}

}  // namespace

namespace {

// Symbols match with their case and give an index from 0. A number is returned unchecked, even 7
// for three symbols, so the caller must test for both -1 and an index past the end.
TEST(ParamSyntaxTest, UpdateFunctionByNumberOrSymbol) {
  const std::vector<std::string> symbols{"lager", "preis", "konto"};
  EXPECT_EQ(FindUpdateFunction("2", symbols), 2);
  EXPECT_EQ(FindUpdateFunction("0", symbols), 0);
  EXPECT_EQ(FindUpdateFunction("preis", symbols), 1);
  EXPECT_EQ(FindUpdateFunction("Preis", symbols), -1);
  EXPECT_EQ(FindUpdateFunction("7", symbols), 7) << "the caller checks the index";
}

}  // namespace
