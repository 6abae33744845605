// The designer's search settings and a field's SearchData: case rules with 1252 letters,
// positioned search, and which field texts each flag selects.
#include <gtest/gtest.h>

#include <cstdint>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/search_doc.h"

namespace {

struct SearchCase {
  std::uint32_t flags;
  const char* pattern;
  const char* text;
  bool hit;
};

TEST(SearchDoc, SearchFoldsCaseUnlessCaseSensitive) {
  const SearchCase cases[] = {
      {0, "kunde", "KUNDENNR", true},
      {kSearchCaseSensitive, "kunde", "KUNDENNR", false},
      {kSearchCaseSensitive, "KUNDE", "xKUNDENNR", true},
      {0, "\xe4nderung", "\xc4NDERUNG", true},   // ä matches Ä
      {kSearchCaseSensitive, "\xe4nderung", "\xc4NDERUNG", false},
      {0, "mwst", "Betrag", false},
      {0, "abc", "ab", false},                    // longer than the text
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(CSearchDoc(c.flags, c.pattern).Search(c.text), c.hit);
  }
}

TEST(SearchDoc, SearchTextStringContinuesFromAPosition) {
  const CSearchDoc search(0, "ab");
  const CString text = "xAbyab";
  std::int32_t pos = -1;
  std::int32_t len = 99;
  ASSERT_TRUE(search.SearchTextString(text, pos, len));
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(len, 2);
  pos = 2;
  ASSERT_TRUE(search.SearchTextString(text, pos, len));
  EXPECT_EQ(pos, 4);  // absolute, not relative to the start

  // No match, or a start at or past the end: both stay unchanged.
  for (std::int32_t start : {5, 6, 40}) {
    pos = start;
    len = 7;
    EXPECT_FALSE(search.SearchTextString(text, pos, len));
    EXPECT_EQ(pos, start);
    EXPECT_EQ(len, 7);
  }
  pos = -1;
  EXPECT_FALSE(CSearchDoc(0, "zz").SearchTextString(text, pos, len));
  EXPECT_EQ(pos, 0);  // -1 became the beginning before searching
}

TEST(SearchDoc, FlagsAndAssignment) {
  CSearchDoc search;
  search.SetFlag(kSearchFormulas | kSearchTexts);
  EXPECT_TRUE(search.Is(kSearchTexts | kSearchSymbols));
  search.ResetFlag(kSearchTexts);
  EXPECT_FALSE(search.Is(kSearchTexts));
  search.SetText("x");
  CSearchDoc copy;
  copy = search;
  EXPECT_EQ(copy.GetFlags(), kSearchFormulas);
  EXPECT_EQ(copy.GetText(), "x");
}

// Each text of the field carries a word only it has; the flag must select exactly that
// text.
TEST(FieldSearch, EachFlagSelectsItsOwnText) {
  DField field;
  field.SetSymbol(SString("SYMWORT"));
  field.Texts().SetCalc("CALCWORT");
  field.SetBezeichnung("LABELWORT");
  field.Texts().SetVerweisSymbol("REFWORT");
  field.Texts().SetIfDef("IFDEFWORT");
  field.Texts().SetComment("COMMENTWORT");
  field.Texts().SetPreset("PRESETWORT");
  const struct {
    std::uint32_t flag;
    const char* word;
  } texts[] = {
      {kSearchSymbols, "symwort"},  {kSearchFormulas, "calcwort"},
      {kSearchTexts, "labelwort"},  {kSearchReferences, "refwort"},
      {kSearchConditions, "ifdefwort"},
  };
  const std::uint32_t all = kSearchSymbols | kSearchFormulas | kSearchTexts |
                            kSearchReferences | kSearchConditions;
  for (const auto& t : texts) {
    SCOPED_TRACE(t.word);
    EXPECT_TRUE(field.SearchData(CSearchDoc(t.flag, t.word)));
    EXPECT_FALSE(field.SearchData(CSearchDoc(all & ~t.flag, t.word)));
  }
  // Comment and preset are not searched; nor is anything without a flag.
  EXPECT_FALSE(field.SearchData(CSearchDoc(all, "commentwort")));
  EXPECT_FALSE(field.SearchData(CSearchDoc(all, "presetwort")));
  EXPECT_FALSE(field.SearchData(CSearchDoc(kSearchCaseSensitive, "WORT")));
  EXPECT_FALSE(field.SearchData(CSearchDoc(all | kSearchCaseSensitive, "symwort")));
}

TEST(FieldSearch, FieldWithoutTextsFindsNothing) {
  const DField field;
  EXPECT_FALSE(field.SearchData(CSearchDoc(0xffffffffu, "x")));
}

}  // namespace
