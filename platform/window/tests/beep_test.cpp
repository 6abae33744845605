// The warning sound's test hook: while set it is called instead of the sound, from any
// thread, and taking it away hands it back.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace {

TEST(Beep, HookCountsBeepsFromAnyThreadUntilRemoved) {
  qvtwin::testing::EnsureGuiApplication();
  std::atomic<int> beeps{0};
  const auto previous = qvtwin::SetBeepHook([&beeps] { ++beeps; });
  EXPECT_FALSE(previous);
  qvtwin::Beep();
  std::thread worker([] { qvtwin::Beep(); });
  worker.join();
  EXPECT_EQ(beeps.load(), 2);
  EXPECT_TRUE(qvtwin::SetBeepHook(nullptr));
  qvtwin::Beep();  // sounds (queued for the GUI thread) instead of counting
  EXPECT_EQ(beeps.load(), 2);
}

}  // namespace
