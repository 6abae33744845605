// CallMeBack: the validity test refuses destroyed objects and small integers without
// reading through them; copies are objects of their own.
#include "Qvtcom/base/callmeback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

class Receiver : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void* /*second*/) override {
    return code + reinterpret_cast<intptr_t>(first);
  }
};

TEST(CallMeBackThreads, ValidityChecksRaceWithDestruction) {
  constexpr int kObjects = 2000;
  std::vector<Receiver*> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(new Receiver);
  std::atomic<bool> go{false};
  std::thread destroyer([&] {
    while (!go.load()) std::this_thread::yield();
    for (Receiver* r : objects) delete r;
  });
  std::thread creator([&] {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kObjects; ++i) {
      Receiver r;
      EXPECT_TRUE(IsValidCallMeBack(&r));
    }
  });
  go = true;
  // Each answer may be either, but the check never reads a destroyed object.
  for (Receiver* r : objects) (void)IsValidCallMeBack(r);
  destroyer.join();
  creator.join();
  for (Receiver* r : objects) EXPECT_FALSE(IsValidCallMeBack(r));
}

TEST(CallMeBackThreads, RememberedAnswersRaceWithDestruction) {
  // A holder asks about its object again and again while other threads destroy objects:
  // its own object stays valid until it goes, and the answer after that is false.
  constexpr int kObjects = 2000;
  auto* held = new Receiver;
  CallMeBack* kept = held;
  std::vector<Receiver*> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(new Receiver);
  std::atomic<bool> go{false};
  std::thread destroyer([&] {
    while (!go.load()) std::this_thread::yield();
    for (Receiver* r : objects) delete r;
  });
  go = true;
  std::uint64_t seen = 0;
  for (int i = 0; i < kObjects; ++i) EXPECT_TRUE(IsValidCallMeBack(kept, seen));
  destroyer.join();
  EXPECT_TRUE(IsValidCallMeBack(kept, seen));
  std::thread([held] { delete held; }).join();
  EXPECT_FALSE(IsValidCallMeBack(kept, seen));
}

}  // namespace
