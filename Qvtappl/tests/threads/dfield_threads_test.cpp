// Fields and date helpers used from several threads at once: every caller gets its own
// result (no shared result buffer), and a field stored while another thread changes its
// extensions always stores a whole, loadable image.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_dates.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/qvterror.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRounds = 200;  // sanitizers slow every round down; fewer still overlap
#else
constexpr int kRounds = 2000;
#endif

// Two threads set and read their own texts: a result shared between calls would hand
// one thread the other's text.
TEST(DFieldThreads, SetterResultsBelongToTheirCaller) {
  DField a;
  DField b;
  std::atomic<int> wrong{0};
  const auto worker = [&](DField& field, const std::string& prefix) {
    for (int i = 0; i < kRounds; ++i) {
      const std::string text = prefix + std::to_string(i);
      if (field.Texts().SetCalc(text.c_str()) != text) ++wrong;
      if (field.Texts().GetCalc() != text) ++wrong;
    }
  };
  std::thread first(worker, std::ref(a), "A");
  std::thread second(worker, std::ref(b), "B");
  first.join();
  second.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(DFieldThreads, AddDateResultsBelongToTheirCaller) {
  std::atomic<int> wrong{0};
  const auto worker = [&](const char* date, const char* expected) {
    for (int i = 0; i < kRounds; ++i) {
      if (AddDate(date, 1, "d") != expected) ++wrong;
    }
  };
  std::thread first(worker, "31.01.2001", "01.02.2001");
  std::thread second(worker, "28.02.1999", "01.03.1999");
  first.join();
  second.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(DFieldThreads, StoringWhileExtensionsChangeGivesWholeImages) {
  DField field;
  field.SetSymbol("X");
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int i = 0; i < kRounds; ++i) {
      field.Texts().SetGroup(("G" + std::to_string(i)).c_str());
      field.SetJob(i + 1);
      field.Texts().SetComment(i % 2 == 0 ? "gerade" : "");
      if (i % 50 == 0) field.ClearExtension();
    }
    done = true;
  });
  int images = 0;
  int broken = 0;
  while (!done || images == 0) {
    const appltest::Bytes bytes =
        appltest::WriteBinary([&](persistent_store& s) { field.flush(s); });
    try {
      appltest::ReadBinary(bytes, [&](persistent_store& s) {
        if (dynamic_cast<DField*>(persistent::load(s).get()) == nullptr) ++broken;
      });
    } catch (const QVTError&) {
      ++broken;
    }
    ++images;
  }
  changer.join();
  EXPECT_EQ(broken, 0);
}

}  // namespace
