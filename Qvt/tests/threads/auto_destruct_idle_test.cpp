// A worker thread that releases the last reference of an object while the GUI thread's
// idle pass is calling it: the object is not deleted under the call; it goes when the
// call has ended. A worker that creates an object meanwhile does not wait for the pass.
#include <gtest/gtest.h>

#include <thread>

#include "Qvt/auto_destruct.h"
#include "Qvtcom/base/callmeback.h"
#include "platform/processes/event.h"

namespace {

class BlockingIdle : public AutoDestruct, public IdleTaker {
 public:
  BlockingIdle(platform::Event& entered, platform::Event& leave, bool& deleted)
      : entered_(entered), leave_(leave), deleted_(deleted) {}
  std::intptr_t OnIdle() override {
    entered_.Set();
    leave_.Wait();
    EXPECT_FALSE(deleted_);
    return 1;
  }

 protected:
  ~BlockingIdle() override { deleted_ = true; }

 private:
  platform::Event& entered_;
  platform::Event& leave_;
  bool& deleted_;
};

class Plain : public AutoDestruct {};

TEST(AutoDestructThreads, WorkerReleaseDuringIdlePassWaitsForTheCall) {
  platform::Event entered(platform::EventMode::kManualReset, false);
  platform::Event leave(platform::EventMode::kManualReset, false);
  bool deleted = false;
  auto* object = new BlockingIdle(entered, leave, deleted);
  std::intptr_t answer = 0;
  std::thread gui([&] { answer = ObjectRegistry::Instance().OfferIdle(); });
  ASSERT_EQ(entered.Wait(), platform::WaitResult::kSignalled);
  std::thread worker([&] {
    object->Release();                  // the creator's reference
    (new Plain)->Release();             // the registry is free meanwhile
  });
  worker.join();
  EXPECT_FALSE(deleted);
  leave.Set();
  gui.join();
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(deleted);
}

}  // namespace
