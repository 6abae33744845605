// Program globals under concurrent use: one thread sets a global line by line while
// others read it as text; every read sees one whole value, never a mix of two.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Qvtappl/program/program_globals.h"

namespace {

TEST(ProgramGlobalsThreadsTest, ReadersSeeWholeValuesWhileAWriterSetsThem) {
  // Fewer rounds under the sanitizers, which slow every lock down.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr int kRounds = 300;
#else
  constexpr int kRounds = 3000;
#endif
  const std::string a(100, 'A');
  const std::string b(100, 'B');
  ProgramGlobals::SetGlobalVarList("__temp = " + a);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!done.load()) {
        const std::string value = ProgramGlobals::GetText(ProgramGlobals::kTemp);
        if (value != a && value != b) ++torn;
        if (ProgramGlobals::FindGlobal("__temp") == nullptr) ++torn;
      }
    });
  }
  for (int i = 0; i < kRounds; ++i) {
    ProgramGlobals::SetGlobalVarList("__temp = " + (i % 2 == 0 ? b : a) + "\n__HWEURO = " + std::to_string(i));
  }
  done = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(torn.load(), 0);
  ProgramGlobals::SetGlobalVarList("__temp =\n__HWEURO = 0");
}

}  // namespace
