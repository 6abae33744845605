// Two sorts on two threads at once, each with its own data and budget: every sort keeps
// its state in its own object, so both index files come out right (run under
// ThreadSanitizer with the thread tests).
#include <gtest/gtest.h>

#include <thread>

#include "Qvtcom/store/qvterror.h"
#include "../sort_fixture.h"

namespace qvtsort_test {
namespace {

TEST(Sort2Threads, TwoSortsAtOnceEachGetTheirOwnResult) {
  SortFolder first;
  SortFolder second;
  const auto dataFirst = GeneratedLines(2000, 20, 11);
  const auto dataSecond = GeneratedLines(1500, 12, 12);
  first.WriteDescriptor(26, {{20, 1}});
  first.WriteData(dataFirst);
  second.WriteDescriptor(26, {{12, 4}});
  second.WriteData(dataSecond);
  std::string errors[2];
  auto run = [](SortFolder& folder, bool descending, std::string& error) {
    try {
      folder.Run(descending, 1500);
    } catch (const QVTError& e) {
      error = e.ErrorText().GetData();
    }
  };
  std::thread a(run, std::ref(first), false, std::ref(errors[0]));
  std::thread b(run, std::ref(second), true, std::ref(errors[1]));
  a.join();
  b.join();
  EXPECT_EQ(errors[0], "");
  EXPECT_EQ(errors[1], "");
  EXPECT_EQ(first.Index(1), GnuSorted(dataFirst, 26, 20, false));
  EXPECT_EQ(second.Index(4), GnuSorted(dataSecond, 26, 12, true));
}

}  // namespace
}  // namespace qvtsort_test
