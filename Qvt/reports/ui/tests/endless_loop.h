// A loop without a table for the tests of the machine: its records never end (every
// read gives a record), so a run goes on until something aborts or finishes it.
#pragma once

#include <atomic>

#include "Qvt/reports/qvt_loop.h"

namespace runtest {

class EndlessLoop : public CQVTLoop {
 public:
  std::atomic<int> reads = 0;

 protected:
  LoopState ReadFirst() override { return Count(); }
  LoopState ReadNext() override { return Count(); }

 private:
  LoopState Count() {
    ++reads;
    return LoopState::Read;
  }
};

}  // namespace runtest
