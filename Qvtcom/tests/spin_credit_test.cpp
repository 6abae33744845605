#include "Qvtcom/comm/spin_credit.h"

#include <gtest/gtest.h>

namespace {

// How many of the next `waits` waits look again, each noted with `paid` when it does.
int SpinsOf(SpinCredit& credit, int waits, bool paid) {
  int spins = 0;
  for (int i = 0; i < waits; ++i) {
    if (credit.ShouldSpin()) {
      ++spins;
      credit.Note(paid);
    }
  }
  return spins;
}

TEST(SpinCredit, AQuickPeerIsAlwaysWaitedForByLooking) {
  SpinCredit credit;
  EXPECT_EQ(SpinsOf(credit, 1000, true), 1000);
}

TEST(SpinCredit, ASlowPeerIsWaitedForBySleepingWithATrialNowAndThen) {
  SpinCredit credit;
  // From full credit, three waits that did not pay end the looking.
  EXPECT_EQ(SpinsOf(credit, 3, false), 3);
  EXPECT_FALSE(credit.ShouldSpin());
  // Then one wait in kTrialEvery looks again.
  SpinCredit slow;
  const int waits = 100 * SpinCredit::kTrialEvery;
  const int spins = SpinsOf(slow, waits, false);
  EXPECT_GE(spins, waits / SpinCredit::kTrialEvery);
  EXPECT_LE(spins, waits / SpinCredit::kTrialEvery + 3);
}

TEST(SpinCredit, ATrialThatPaysResumesTheLooking) {
  SpinCredit credit;
  SpinsOf(credit, 200, false);
  int waitsToTrial = 0;
  while (!credit.ShouldSpin()) ++waitsToTrial;
  EXPECT_LT(waitsToTrial, SpinCredit::kTrialEvery);
  credit.Note(true);
  EXPECT_EQ(SpinsOf(credit, 50, true), 50);
}

TEST(SpinCredit, APeerQuickTwoTimesInThreeKeepsTheLooking) {
  SpinCredit credit;
  int spins = 0;
  for (int i = 0; i < 300; ++i) {
    if (credit.ShouldSpin()) {
      ++spins;
      credit.Note(i % 3 != 2);
    }
  }
  EXPECT_EQ(spins, 300);
}

}  // namespace
