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

TEST(CallMeBack, LiveObjectIsValidAndAnswers) {
  Receiver receiver;
  CallMeBack* callback = &receiver;
  ASSERT_TRUE(IsValidCallMeBack(callback));
  EXPECT_EQ(callback->Call(4100, reinterpret_cast<void*>(2), nullptr), 4102);
}

TEST(CallMeBack, DestroyedObjectIsInvalid) {
  auto* receiver = new Receiver;
  CallMeBack* kept = receiver;
  EXPECT_TRUE(IsValidCallMeBack(kept));
  delete receiver;
  EXPECT_FALSE(IsValidCallMeBack(kept));
}

TEST(CallMeBack, SmallIntegersAndNullAreInvalid) {
  for (uintptr_t value : {uintptr_t{0}, uintptr_t{1}, uintptr_t{1999}, uintptr_t{2000}}) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(IsValidCallMeBack(reinterpret_cast<const CallMeBack*>(value)));
  }
  // An address that was never a CallMeBack is refused as well.
  int not_a_callback = 0;
  EXPECT_FALSE(IsValidCallMeBack(reinterpret_cast<const CallMeBack*>(&not_a_callback)));
}

TEST(CallMeBack, AHoldersRememberedAnswerLastsUntilTheObjectItselfGoes) {
  auto* held = new Receiver;
  CallMeBack* kept = held;
  std::uint64_t seen = 0;
  EXPECT_TRUE(IsValidCallMeBack(kept, seen));
  EXPECT_TRUE(IsValidCallMeBack(kept, seen));
  // Another object going sends the next question to the set, which still holds it.
  delete new Receiver;
  EXPECT_TRUE(IsValidCallMeBack(kept, seen));
  delete held;
  EXPECT_FALSE(IsValidCallMeBack(kept, seen));
  EXPECT_FALSE(IsValidCallMeBack(kept, seen));
  std::uint64_t fresh = 0;
  EXPECT_FALSE(IsValidCallMeBack(reinterpret_cast<const CallMeBack*>(uintptr_t{1999}), fresh));
  int not_a_callback = 0;
  EXPECT_FALSE(IsValidCallMeBack(reinterpret_cast<const CallMeBack*>(&not_a_callback), fresh));
}

TEST(CallMeBack, CopyIsAnObjectOfItsOwn) {
  auto original = std::make_unique<Receiver>();
  Receiver copy(*original);
  Receiver assigned;
  assigned = *original;
  original.reset();
  EXPECT_TRUE(IsValidCallMeBack(&copy));
  EXPECT_TRUE(IsValidCallMeBack(&assigned));
}

}  // namespace
