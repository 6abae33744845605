// Several processes on one table at once. Fault guarded: processes that opened a missing
// table at the same moment each created its record file, the later one truncating the
// records the first had written. Here the table does not exist when the writers start;
// they open it together and insert at the same time, and afterwards every record is
// there, in order along both keys.
#include <gtest/gtest.h>

#include "testsupport/test_size.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Qvtdb/records/lfile_lock.h"
#include "Qvtdb/tests/child_test_support.h"
#include "Qvtdb/tests/table_fixture.h"
#include "Qvtdb/tests/table_test_util.h"

namespace {

void Yield() { std::this_thread::yield(); }

// args: installation folder, writer number w, writer count n, records per writer. Says
// "ready", waits for "go", opens AA (creating it when missing) and inserts the customers
// w, w + n, w + 2n ... in a shuffled order.
QVT_TEST_CHILD(table_inserter) {
  tabletest::Installation::UsePaths(args.at(0));
  qvtdb::SetLockRetryPause(&Yield);  // the header lock changes hands all the time
  const int writer = std::stoi(args.at(1));
  const int writers = std::stoi(args.at(2));
  const int count = std::stoi(args.at(3));
  std::vector<int> nrs(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) nrs[static_cast<std::size_t>(i)] = i * writers + writer;
  std::shuffle(nrs.begin(), nrs.end(), std::mt19937(static_cast<unsigned>(writer + 1)));
  if (!child_test::SayReadyAndWaitForGo()) return 2;
  QVTFile table;
  table.Open("AA");
  for (int nr : nrs) tabletest::Insert(table, nr, tabletest::NameFor(nr), "O" + std::to_string(nr));
  table.Close();
  return 0;
}

void RunWriters(const std::string& folder, int writers, int count) {
  std::vector<std::vector<std::string>> writer_args;
  for (int w = 0; w < writers; ++w)
    writer_args.push_back(
        {folder, std::to_string(w), std::to_string(writers), std::to_string(count)});
  child_test::RunWorkersTogether("table_inserter", writer_args);
}

// Every customer 0 .. total-1 along key 1 in number order and along key 2 in (name,
// number) order, each with its own ORT.
void ExpectAllCustomers(const std::string& folder, int total) {
  tabletest::Installation::UsePaths(folder);
  QVTFile table;
  table.Open("AA");
  std::vector<int> byNr(static_cast<std::size_t>(total));
  std::iota(byNr.begin(), byNr.end(), 0);
  std::vector<int> byName = byNr;
  std::sort(byName.begin(), byName.end(), [](int a, int b) {
    return std::make_pair(tabletest::NameFor(a), a) < std::make_pair(tabletest::NameFor(b), b);
  });
  for (const int k : {1, 2}) {
    SCOPED_TRACE(k);
    std::vector<int> nrs;
    int wrongOrt = 0;
    const char lowest[kMaxKeyLength + 1] = {};
    for (int r = table.Read(k, lowest, 0, true); r == 0; r = table.ReadNext()) {
      const int nr = tabletest::NrOf(table);
      nrs.push_back(nr);
      if (tabletest::OrtOf(table) != "O" + std::to_string(nr)) ++wrongOrt;
    }
    EXPECT_EQ(nrs.size(), static_cast<std::size_t>(total));
    EXPECT_TRUE(nrs == (k == 1 ? byNr : byName));
    EXPECT_EQ(wrongOrt, 0);
  }
}

TEST(TableConcurrency, ProcessesCreatingAMissingTableTogetherLoseNothing) {
  tabletest::Installation inst;
  RunWriters(inst.Folder(), 6, 50);
  ExpectAllCustomers(inst.Folder(), 300);
}

TEST(TableConcurrency, TwoProcessesInsertAHundredThousandRecordsEach) {
  // Under a sanitizer a fifth of the records still splits pages in both processes.
  const int per_process = testsupport::SizeFor(100000, 20000);
  tabletest::Installation inst;
  RunWriters(inst.Folder(), 2, per_process);
  ExpectAllCustomers(inst.Folder(), 2 * per_process);
}

}  // namespace
