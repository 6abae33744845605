// The selection list of a table under its own lock: conditions added from several threads
// at once all arrive, and a clear on another thread never leaves a half-linked list.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/selection.h"
#include "Qvtdb/tests/table_fixture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSelectRounds = 200;  // sanitizers slow every step; a race shows early anyway
#else
constexpr int kSelectRounds = 2000;
#endif

TEST(SelectListThreads, AddsFromSeveralThreadsAllArriveAndClearsStayWhole) {
  QVTFile table;
  tabletest::BuildCustomerDefinition(table);
  table.AllocRecordBuffer(0);
  SingleSelection selection;
  selection.field_name = "NAME";
  selection.kind = SingleSelection::kTextSearch;
  selection.value = "Meier";

  std::vector<std::thread> adders;
  for (int t = 0; t < 3; ++t) {
    adders.emplace_back([&] {
      for (int i = 0; i < kSelectRounds; ++i) EXPECT_EQ(table.Selection().AddSingleSelection(&selection), 0);
    });
  }
  for (std::thread& adder : adders) adder.join();
  EXPECT_EQ(table.Selection().SelectList().GetCount(), 3 * kSelectRounds);

  std::thread clearer([&] {
    for (int i = 0; i < kSelectRounds; ++i) table.Selection().ClearSelectList();
  });
  for (int i = 0; i < kSelectRounds; ++i) EXPECT_EQ(table.Selection().AddSingleSelection(&selection), 0);
  clearer.join();
  table.Selection().ClearSelectList();
  EXPECT_EQ(table.Selection().SelectList().GetCount(), 0);
  EXPECT_EQ(table.Selection().SelectList().TopNode(), nullptr);
}

}  // namespace
