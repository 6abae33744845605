// The table's selection list: comparisons by field type, OR-ed text searches (substring,
// similarity with its tolerance, regular expression), case, empty search texts, and how
// conditions are added and refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/search_pattern.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/selection.h"

namespace {

// One record type: BETRAG number with 2 decimals, DATUM date, NAME text, TEXT a long text.
class SelectTable {
 public:
  // The values index both the array from GetDBFields and the table in FieldName, so a new field
  // needs the same place in all three. Numbering starts at 1; the constructor leaves element 0
  // alone.
  enum : int { kBetrag = 1, kDatum = 2, kName = 3, kText = 4 };

  // Lays the definition out by hand and opens no table: Select works on the record buffer, so
  // these tests need no files.
  SelectTable() {
    table.Definition().SetFileType(QVTFile::kIsam);
    table.Definition().SetAccessMode(QVTFile::kAccessFixed);
    table.Definition().SetIndexNodeLength(512);
    table.Buffer().AllocDBFields(0, 4);
    DBField* fields = table.Buffer().GetDBFields();
    fields[kBetrag] = DBField("BETRAG", 10, 2);
    fields[kDatum] = DBField("DATUM", 10, kTypeDate);
    fields[kName] = DBField("NAME", 30, kTypeFixedText);
    fields[kText] = DBField("TEXT", 400, kTypeFixedText);
    // One leading byte, then each field's width plus one: 1 + 11 + 11 + 31 + 401 = 455. A changed
    // field width has to be changed here too, as both lengths below take this sum.
    const std::int32_t length = 1 + 11 + 11 + 31 + 401;
    table.Definition().SetBufferLength(length);
    table.Definition().SetRecordLength(length);
    table.AllocRecordBuffer(0);
  }

  // A reference into the table's own array, not a copy, so a test can compare its address with an
  // entry's field_link.
  DBField& Field(int i) { return table.Buffer().GetDBFields()[i]; }
  void Set(int i, const std::string& text) { Field(i).Format(text.c_str()); }

  // 0 or 1 from AddSingleSelection.
  int Add(const char* field, std::int32_t kind, const std::string& value, std::int32_t flags = 0) {
    // This condition ends with the call, and so does the string behind value when the caller
    // passed a literal. Whatever Select reads later must not depend on either.
    SingleSelection selection;
    selection.field_name = field;
    selection.kind = kind;
    selection.value = value.c_str();
    selection.flags = flags;
    return table.Selection().AddSingleSelection(&selection);
  }

  QVTFile table;
};

// Takes an enum value from 1 to 4 without a range check. The spelling must match the constructor's
// names exactly, because AddSingleSelection looks them up with case.
const char* FieldName(int field) {
  static const char* const names[] = {"", "BETRAG", "DATUM", "NAME", "TEXT"};
  return names[field];
}

// The record stands on the left of the comparison and the condition's value on the right: kLess
// with value "10" and record "9" asks whether 9 < 10, and passes.
TEST(SelectList, ComparisonsFollowTheFieldType) {
  struct Case {
    int field;
    std::int32_t kind;
    const char* value;
    const char* record;
    int passes;
  };
  // Several rows would turn out differently as plain texts. 31.01.2024 lies before 01.02.2024 as a
  // date, though "31" sorts after "01"; the byte C4 of the umlaut is greater than "B", yet that
  // name must come before "Birne".
  const Case cases[] = {
      // Numbers numerically: 9 is less than 10, 100.00 equals 100.
      {SelectTable::kBetrag, SingleSelection::kGreaterOrEqual, "100", "100", 1},
      {SelectTable::kBetrag, SingleSelection::kGreaterOrEqual, "100", "250", 1},
      {SelectTable::kBetrag, SingleSelection::kGreaterOrEqual, "100", "99.5", 0},
      {SelectTable::kBetrag, SingleSelection::kLess, "10", "9", 1},
      {SelectTable::kBetrag, SingleSelection::kLess, "100", "100", 0},
      {SelectTable::kBetrag, SingleSelection::kLessOrEqual, "100", "100", 1},
      {SelectTable::kBetrag, SingleSelection::kLessOrEqual, "100", "100.01", 0},
      {SelectTable::kBetrag, SingleSelection::kEqual, "100", "100.00", 1},
      {SelectTable::kBetrag, SingleSelection::kNotEqual, "100", "100", 0},
      {SelectTable::kBetrag, SingleSelection::kNotEqual, "100", "-100", 1},
      {SelectTable::kBetrag, SingleSelection::kGreater, "100", "100", 0},
      {SelectTable::kBetrag, SingleSelection::kGreater, "-5", "0", 1},
      // Dates as dates, not as their texts.
      {SelectTable::kDatum, SingleSelection::kLess, "01.02.2024", "31.01.2024", 1},
      {SelectTable::kDatum, SingleSelection::kGreater, "31.12.2023", "01.01.2024", 1},
      {SelectTable::kDatum, SingleSelection::kEqual, "01.01.2024", "01.01.2024", 1},
      {SelectTable::kDatum, SingleSelection::kGreaterOrEqual, "02.01.2024", "01.01.2024", 0},
      // Texts in the German collation: an umlaut sorts with its letter.
      {SelectTable::kName, SingleSelection::kLess, "Birne", "\xC4pfel", 1},
      {SelectTable::kName, SingleSelection::kGreater, "Meier", "M\xFCller", 1},
      {SelectTable::kName, SingleSelection::kEqual, "Meier", "Meier", 1},
      {SelectTable::kName, SingleSelection::kEqual, "Meier", "meier", 0},
      // Any other kind fails every record, even an equal one.
      {SelectTable::kName, 0, "Meier", "Meier", 0},
      {SelectTable::kName, 7, "Meier", "Meier", 0},
      {SelectTable::kBetrag, 9, "100", "100", 0},
      {SelectTable::kBetrag, -1, "100", "100", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FieldName(c.field)) + " kind " + std::to_string(c.kind) + " " +
                 c.value + " against " + c.record);
    // A new table for each row, since conditions pile up in the list and one from an earlier row
    // would take part in the result.
    SelectTable t;
    ASSERT_EQ(t.Add(FieldName(c.field), c.kind, c.value), 0);
    t.Set(c.field, c.record);
    EXPECT_EQ(t.table.Selection().Select(), c.passes);
  }
}

// A text search entry: its text and flags.
struct Search {
  const char* text;
  std::int32_t flags;
};

TEST(SelectList, TextSearchesAreOredAndHonourCaseAndEmptiness) {
  constexpr std::int32_t kCase = SingleSelection::kIgnoreCase;
  constexpr std::int32_t kAlike = SingleSelection::kSimilarity;
  struct Case {
    const char* name;
    std::vector<Search> searches;
    const char* record;
    int passes;
  };
  // "Obermeier" fails only because of case: it holds "meier", not "Meier". In the similarity rows
  // the differing letters are replaced in place: "Schmizzs" changes d and t of "Schmidts", two
  // where 8 characters allow one, while "Schmizzke" changes the same two letters of a 9-character
  // text and passes.
  const std::vector<Case> cases = {
      {"either of two", {{"Meier", 0}, {"Schulz", 0}}, "Schulze", 1},
      {"either of two", {{"Meier", 0}, {"Schulz", 0}}, "Obermeier", 0},
      {"either of two", {{"Meier", 0}, {"Schulz", 0}}, "M\xFCller", 0},
      {"substring", {{"eie", 0}}, "Meier", 1},
      {"case counts", {{"MEIER", 0}}, "Meier", 0},
      {"case ignored", {{"MEIER", kCase}}, "Meier", 1},
      {"umlaut case ignored", {{"M\xDCLLER", kCase}}, "M\xFCller", 1},
      {"empty text, empty field", {{"", 0}}, "", 1},
      {"blank text, blank field", {{"   ", 0}}, "  ", 1},
      {"empty text, filled field", {{"", 0}}, "Meier", 0},
      {"empty text or another", {{"", 0}, {"Mei", 0}}, "Meier", 1},
      // Similarity: 8 characters allow one difference, 9 allow two.
      {"8 characters, one differs", {{"Schmidts", kAlike}}, "Schmidzs", 1},
      {"8 characters, two differ", {{"Schmidts", kAlike}}, "Schmizzs", 0},
      {"9 characters, two differ", {{"Schmidtke", kAlike}}, "Schmizzke", 1},
      {"9 characters, three differ", {{"Schmidtke", kAlike}}, "Schmzzzke", 0},
      {"similar, inside the field", {{"Schmidts", kAlike}}, "Herr Schmidzs, Bonn", 1},
      {"similar, case ignored", {{"SCHMIDTS", kAlike | kCase}}, "Schmidzs", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.record);
    SelectTable t;
    // All entries go in before the single Select, so a row with two texts tests the OR between
    // entries on one field.
    for (const Search& s : c.searches)
      ASSERT_EQ(t.Add("NAME", SingleSelection::kTextSearch, s.text, s.flags), 0);
    t.Set(SelectTable::kName, c.record);
    EXPECT_EQ(t.table.Selection().Select(), c.passes);
  }
}

// The list reads as (Meier or Schulz) and BETRAG >= 100. Meier with 50 fails on the amount alone,
// Huber with 150 on the name alone.
TEST(SelectList, TextSearchesAndComparisonsMustBothHold) {
  SelectTable t;
  ASSERT_EQ(t.Add("NAME", SingleSelection::kTextSearch, "Meier"), 0);
  ASSERT_EQ(t.Add("NAME", SingleSelection::kTextSearch, "Schulz"), 0);
  ASSERT_EQ(t.Add("BETRAG", SingleSelection::kGreaterOrEqual, "100"), 0);
  struct Case {
    const char* name;
    const char* betrag;
    int passes;
  } const cases[] = {
      {"Meier", "150", 1}, {"Schulz", "150", 1}, {"Meier", "50", 0}, {"Huber", "150", 0}};
  // The rows share one table and its conditions, so each sets both fields; otherwise a value from
  // the row before would decide the result.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.betrag);
    t.Set(SelectTable::kName, c.name);
    t.Set(SelectTable::kBetrag, c.betrag);
    EXPECT_EQ(t.table.Selection().Select(), c.passes);
  }
  // The record still holds Huber, which the full list has just refused, so the pass below can only
  // come from the emptied list.
  t.table.Selection().ClearSelectList();
  EXPECT_EQ(t.table.Selection().SelectList().GetCount(), 0);
  EXPECT_EQ(t.table.Selection().Select(), 1);  // an empty list passes every record
}

// regex_compile is given neither the table nor the entry: the compiled pattern is state outside
// both, and a later call replaces it. It has to run before Select, even though the entry carries
// the pattern's text as well.
TEST(SelectList, RegularExpressionSearchesRunTheCompiledPattern) {
  constexpr std::int32_t kRegex = SingleSelection::kRegularExpression;
  struct Case {
    const char* pattern;
    int ignoreCase;  // at compilation, and the entry's flag
    const char* record;
    int passes;
  };
  // The rows show the pattern signs at work: in "Mei-er" the i before the dash may be missing, so
  // "Meer" fits; "M[a-e]ier" refuses f, which lies outside a to e; ":d+ :a" needs digits, a blank
  // and a letter, and "Haus b" has no digits.
  const Case cases[] = {
      {"^Mei", 0, "Meier", 1},
      {"^Mei", 0, "Obermeier", 0},
      {"er$", 0, "Meier", 1},
      {"er$", 0, "Meiers", 0},
      {"Mei-er", 0, "Meer", 1},
      {"M[a-e]ier", 0, "Mfier", 0},
      {":d+ :a", 0, "Haus 12 b", 1},
      {":d+ :a", 0, "Haus b", 0},
      {"meier", 0, "MEIER", 0},
      {"meier", 1, "MEIER", 1},
      {"M?ller", 0, "M\xFCller", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against " + c.record);
    SelectTable t;
    // Case is set in two places, here for the entry and in the call of regex_compile, and the two
    // are kept in agreement.
    const std::int32_t flags = kRegex | (c.ignoreCase != 0 ? SingleSelection::kIgnoreCase : 0);
    ASSERT_EQ(t.Add("NAME", SingleSelection::kTextSearch, c.pattern, flags), 0);
    regex_compile(c.pattern, c.ignoreCase);
    t.Set(SelectTable::kName, c.record);
    EXPECT_EQ(t.table.Selection().Select(), c.passes);
  }
}

TEST(SelectList, ARegularExpressionErrorMatchesNothing) {
  SelectTable t;
  ASSERT_EQ(t.Add("NAME", SingleSelection::kTextSearch, "*abc", SingleSelection::kRegularExpression),
            0);
  // The one entry stays in the list while the compiled pattern changes, so each Select shows what
  // the failed compilation just before it left behind.
  for (const char* bad : {"*abc", "[abc", "a:x", "^*"}) {
    SCOPED_TRACE(bad);
    try {
      regex_compile(bad, 0);
      // Reached only when no exception came. It records the failure without leaving the test, so
      // the remaining patterns are still tried.
      ADD_FAILURE() << "compiled";
    } catch (const QVTError& error) {
      EXPECT_STREQ(error.ErrorText().GetData(), "Fehler in Suchbegriff");
    }
    t.Set(SelectTable::kName, "abc");
    EXPECT_EQ(t.table.Selection().Select(), 0);
  }
}

TEST(SelectList, LongFieldValuesAreSearchedToTheirEnd) {
  // Field values may be longer than the 262 characters a search once saw.
  SelectTable t;
  ASSERT_EQ(t.Add("TEXT", SingleSelection::kTextSearch, "ab$", SingleSelection::kRegularExpression),
            0);
  regex_compile("ab$", 0);
  // 392 characters, within the field's 400. The pattern is tied to the end by "$", so a search
  // that stopped early would see only x and miss it; the second value differs in its last
  // character alone.
  t.Set(SelectTable::kText, std::string(390, 'x') + "ab");
  EXPECT_EQ(t.table.Selection().Select(), 1);
  t.Set(SelectTable::kText, std::string(390, 'x') + "ac");
  EXPECT_EQ(t.table.Selection().Select(), 0);
}

TEST(SelectList, AddingResolvesNamesAndRefusesUnknownOnes) {
  SelectTable t;
  SingleSelection unknown;
  unknown.field_name = "betrag";  // names are case-sensitive
  unknown.kind = SingleSelection::kEqual;
  EXPECT_EQ(t.table.Selection().AddSingleSelection(&unknown), 1);
  // Now the first name is right, so the second refusal is due to the second field's name alone.
  unknown.field_name = "BETRAG";
  unknown.second_field_name = "FEHLT";
  EXPECT_EQ(t.table.Selection().AddSingleSelection(&unknown), 1);
  // Neither refusal may leave an entry behind, not even when the first name was already found.
  EXPECT_EQ(t.table.Selection().SelectList().GetCount(), 0);

  SingleSelection known;
  known.field_name = "NAME";
  known.second_field_name = "DATUM";
  known.kind = SingleSelection::kTextSearch;
  known.field_number = 77;  // set anew
  known.second_field_number = 66;
  ASSERT_EQ(t.table.Selection().AddSingleSelection(&known), 0);
  ASSERT_EQ(t.table.Selection().SelectList().GetCount(), 1);
  const auto* entry = static_cast<const SingleSelection*>(t.table.Selection().SelectList().GetTop());
  EXPECT_NE(entry, &known);  // a copy
  EXPECT_EQ(entry->field_number, SelectTable::kName);
  EXPECT_EQ(entry->second_field_number, SelectTable::kDatum);
  // Compares addresses: the entry is tied to the table's own field object.
  EXPECT_EQ(entry->field_link, &t.Field(SelectTable::kName));
  EXPECT_EQ(known.field_link, nullptr);  // the caller's condition stays as it was
}

TEST(SelectList, ASecondFieldsValueReplacesTheComparisonValue) {
  SelectTable t;
  // This field belongs to no table, so it is linked directly instead of by name, and its storage
  // is handled here: Alloc before the first Format, Delete after the last Select.
  DBField limit("GRENZE", 10, 2);
  limit.Alloc();
  limit.Format("200");
  SingleSelection selection;
  selection.field_name = "BETRAG";
  selection.kind = SingleSelection::kGreaterOrEqual;
  selection.value = "100";
  selection.second_field_link = &limit;
  ASSERT_EQ(t.table.Selection().AddSingleSelection(&selection), 0);
  t.Set(SelectTable::kBetrag, "150");
  // 150 >= 100 would pass, so a 0 proves that the value "100" was not used.
  EXPECT_EQ(t.table.Selection().Select(), 0);  // against 200, not 100
  // The condition is not added again. 150 >= 120 passes now, so the limit is read through the link
  // at each Select and not fixed when the condition was added.
  limit.Format("120");
  EXPECT_EQ(t.table.Selection().Select(), 1);  // the second field's current value counts
  limit.Delete();
}

}  // namespace
