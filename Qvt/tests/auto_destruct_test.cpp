// Reference-counted objects: deleted by the last release and gone from the registry, kept
// by an extra use, and offered the idle code while they live; an idle call-back that
// creates or releases such objects on the same thread does not block.
#include <gtest/gtest.h>

#include <functional>

#include "Qvt/auto_destruct.h"
#include "Qvtcom/base/callmeback.h"

namespace {

class Counted : public AutoDestruct {
 public:
  explicit Counted(int* deleted) : deleted_(deleted) {}

 protected:
  ~Counted() override { ++*deleted_; }

 private:
  int* deleted_;
};

// An object that takes its idle turn by running onIdle.
class IdleObject : public AutoDestruct, public IdleTaker {
 public:
  IdleObject(int* deleted, std::function<std::intptr_t()> onIdle) : deleted_(deleted), onIdle_(std::move(onIdle)) {}
  std::intptr_t OnIdle() override {
    ++calls;
    return onIdle_();
  }
  int calls = 0;

 protected:
  ~IdleObject() override { ++*deleted_; }

 private:
  int* deleted_;
  std::function<std::intptr_t()> onIdle_;
};

bool Listed(const AutoDestruct* object) {
  bool found = false;
  ObjectRegistry::Instance().ForEach([&](AutoDestruct& each) { found = found || &each == object; });
  return found;
}

TEST(AutoDestruct, LastReleaseDeletesAndUnlists) {
  ObjectRegistry& registry = ObjectRegistry::Instance();
  const int before = registry.Count();
  int deleted = 0;
  auto* once = new Counted(&deleted);
  auto* twice = new Counted(&deleted);
  EXPECT_EQ(registry.Count(), before + 2);
  EXPECT_TRUE(Listed(once));
  once->Release();
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(Listed(once));
  twice->AddRef();
  twice->Release();
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(twice->UseCount(), 1);
  EXPECT_TRUE(Listed(twice));
  twice->Release();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(registry.Count(), before);
}

TEST(AutoDestruct, IdleTurnGoesToLivingTakersInOrder) {
  int deleted = 0;
  std::vector<int> order;
  auto* plain = new Counted(&deleted);
  auto* first = new IdleObject(&deleted, [&] { order.push_back(1); return std::intptr_t{0}; });
  auto* second = new IdleObject(&deleted, [&] { order.push_back(2); return std::intptr_t{4}; });
  EXPECT_EQ(ObjectRegistry::Instance().OfferIdle(), 4);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  second->Release();
  EXPECT_EQ(ObjectRegistry::Instance().OfferIdle(), 0);
  EXPECT_EQ(first->calls, 2);
  first->Release();
  plain->Release();
  EXPECT_EQ(deleted, 3);
}

// Creating and releasing objects from inside an idle call-back on the same thread: the
// registry's lock is not held, so nothing waits; the calling object may release itself
// and is deleted once its call has ended.
TEST(AutoDestruct, IdleTakerMayCreateAndReleaseObjects) {
  int deleted = 0;
  Counted* made = nullptr;
  IdleObject* self = nullptr;
  self = new IdleObject(&deleted, [&] {
    made = new Counted(&deleted);
    self->Release();  // the pass's own use keeps it until the call has ended
    return std::intptr_t{1};
  });
  EXPECT_EQ(ObjectRegistry::Instance().OfferIdle(), 1);
  EXPECT_EQ(deleted, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(Listed(made));
  made->Release();
  EXPECT_EQ(deleted, 2);
}

}  // namespace
