// SpinCredit: whether a reader of one connection should look again for its peer's bytes
// before it sleeps (SSocket::ReadSome). Looking pays when the bytes come within the
// looking time: a sleep and a wake-up are saved. It is wasted when they come later (a
// peer across a network, a client program that works or waits for its user between
// requests): the reader sleeps anyway, after burning the looking time. So each looking
// that paid adds a credit, each that did not takes two; without credit the reader sleeps
// at once, and only every kTrialEvery-th wait looks again to learn whether the peer has
// become quick. Used by the thread that reads the connection.
#pragma once

#include <algorithm>

class SpinCredit {
 public:
  static constexpr int kMaxCredit = 4;
  static constexpr int kTrialEvery = 16;

  // Whether the next wait should look again before it sleeps.
  bool ShouldSpin() {
    if (credit_ >= 0) return true;
    if (++waits_without_ < kTrialEvery) return false;
    waits_without_ = 0;
    return true;
  }
  // The outcome of a wait that looked again: whether the bytes came meanwhile. One that
  // paid gives the credit back at once: the peer answers quickly again.
  void Note(bool paid) {
    credit_ = paid ? std::min(std::max(credit_, 0) + 1, kMaxCredit) : credit_ - 2;
    credit_ = std::max(credit_, -kMaxCredit);
  }

 private:
  int credit_ = kMaxCredit;
  int waits_without_ = 0;
};
