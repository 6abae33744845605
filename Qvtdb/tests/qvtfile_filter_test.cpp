// Filters at a table server: conditions added with AddFilter go to the server as well,
// ReadNextWithFilter then returns only the records that pass them, and ClearFilter makes
// it return every record again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtcom/text/search_pattern.h"
#include "Qvtdb/index/key_limits.h"
#include "Qvtdb/tables/selection.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"
#include "testsupport/table_mode.h"

namespace {

struct Filter {
  const char* field;
  std::int32_t kind;
  const char* value;
  std::int32_t flags;
};

class ServerFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mode_.IsServer());
    ASSERT_EQ(table_.Open("AA"), 0);
    // Customer nr: NAME "Kunde" + nr % 5 + "Berg", ORT "Ort" + nr.
    for (int nr = 1; nr <= 30; ++nr) {
      tabletest::Insert(table_, nr, "Kunde" + std::to_string(nr % 5) + "Berg",
                        "Ort" + std::to_string(nr));
    }
  }

  int Add(const Filter& f) {
    SingleSelection selection;
    selection.field_name = f.field;
    selection.kind = f.kind;
    selection.value = f.value;
    selection.flags = f.flags;
    return table_.AddFilter(&selection);
  }

  // Along key 1 from the lowest key: the first record when it passes (the caller's own
  // check), then what the filtered reads bring.
  std::vector<int> FilteredScan() {
    std::vector<int> nrs;
    const char lowest[kMaxKeyLength + 1] = {};
    if (table_.Read(1, lowest, 0, true) != 0) return nrs;
    if (table_.Selection().Select() == 1) nrs.push_back(tabletest::NrOf(table_));
    while (table_.ReadNextWithFilter() == 0) nrs.push_back(tabletest::NrOf(table_));
    return nrs;
  }

  tabletest::Installation inst_;
  tabletest::TableModeSession mode_{tabletest::TableMode::kServer, inst_.Folder()};
  QVTFile table_;
};

std::vector<int> Nrs(int from, int to, int step = 1) {
  std::vector<int> nrs;
  for (int nr = from; nr <= to; nr += step) nrs.push_back(nr);
  return nrs;
}

TEST_F(ServerFilter, FilteredReadsReturnOnlyPassingRecords) {
  constexpr std::int32_t kText = SingleSelection::kTextSearch;
  constexpr std::int32_t kRegex = SingleSelection::kRegularExpression;
  constexpr std::int32_t kCase = SingleSelection::kIgnoreCase;
  struct Case {
    const char* name;
    std::vector<Filter> filters;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"two searches or-ed, and a comparison",
       {{"NAME", kText, "Kunde1", 0}, {"NAME", kText, "Kunde3", 0},
        {"NR", SingleSelection::kGreaterOrEqual, "10", 0}},
       {11, 13, 16, 18, 21, 23, 26, 28}},
      {"numeric equality", {{"NR", SingleSelection::kEqual, "7", 0}}, {7}},
      {"numbers compare as numbers", {{"NR", SingleSelection::kLess, "10", 0}}, Nrs(1, 9)},
      // 8 characters allow one to differ: the first does, the digit must not.
      {"similarity", {{"NAME", kText, "xunde3Be", SingleSelection::kSimilarity}}, Nrs(3, 28, 5)},
      {"case ignored", {{"ORT", kText, "ORT2", kCase}}, [] {
         std::vector<int> nrs = {2};
         for (int nr : Nrs(20, 29)) nrs.push_back(nr);
         return nrs;
       }()},
      {"regular expression", {{"ORT", kText, "^Ort2:d$", kRegex}}, Nrs(20, 29)},
      {"regular expression, case ignored", {{"ORT", kText, "^oRT2:d$", kRegex | kCase}},
       Nrs(20, 29)},
      {"unknown kind", {{"NR", 9, "7", 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table_.ClearFilter();
    for (const Filter& f : c.filters) {
      // The caller compiles the pattern of a regular-expression search for its own Select.
      if ((f.flags & kRegex) != 0) regex_compile(f.value, f.flags & kCase);
      ASSERT_EQ(Add(f), 0);
    }
    EXPECT_EQ(FilteredScan(), c.expected);
  }
}

TEST_F(ServerFilter, ClearingFiltersReturnsEveryRecordAndUnknownFieldsAreRefused) {
  ASSERT_EQ(Add({"NR", SingleSelection::kGreater, "25", 0}), 0);
  EXPECT_EQ(Add({"PLZ", SingleSelection::kEqual, "1", 0}), 1);  // no such field
  EXPECT_EQ(table_.Selection().SelectList().GetCount(), 1);
  EXPECT_EQ(FilteredScan(), Nrs(26, 30));  // the refused filter changes nothing at the server
  table_.ClearFilter();
  EXPECT_EQ(table_.Selection().SelectList().GetCount(), 0);
  EXPECT_EQ(FilteredScan(), Nrs(1, 30));
}

}  // namespace
