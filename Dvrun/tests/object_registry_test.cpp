// The object registry: ids across its chunks, reuse of forgotten ids, the kind check, and
// look-ups without the lock while another thread registers and forgets.
#include "Dvrun/machine/object_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace dvrun {
namespace {

TEST(ObjectRegistry, IdsFindTheirObjectsAcrossChunksAndAreReused) {
  // More ids than one chunk holds, so that look-ups reach a chunk made after the first.
  std::vector<int> objects(10000);
  std::vector<std::uint32_t> ids;
  for (int& object : objects) ids.push_back(RegisterObject(ObjectKind::kField, &object));
  for (std::size_t i = 0; i < objects.size(); ++i) {
    ASSERT_NE(ids[i], 0U);
    ASSERT_EQ(ObjectFromId(ids[i], ObjectKind::kField), &objects[i]) << i;
    ASSERT_EQ(ObjectFromId(ids[i], ObjectKind::kWindow), nullptr) << "another kind";
  }
  const std::uint32_t forgotten = ids[7000];
  UnregisterObject(forgotten);
  EXPECT_EQ(ObjectFromId(forgotten, ObjectKind::kField), nullptr);
  int again = 0;
  EXPECT_EQ(RegisterObject(ObjectKind::kHostObject, &again), forgotten) << "the last forgotten id first";
  EXPECT_EQ(ObjectFromId(forgotten, ObjectKind::kHostObject), &again);
  EXPECT_EQ(ObjectFromId(0, ObjectKind::kField), nullptr);
  EXPECT_EQ(ObjectFromId(0xFFFFFFFFU, ObjectKind::kField), nullptr) << "beyond every chunk";
  EXPECT_EQ(RegisterObject(ObjectKind::kField, nullptr), 0U);
  for (std::uint32_t id : ids) UnregisterObject(id);
}

// An id forgotten and given to another object of another kind while a script's thread
// looks it up: the look-up gives the object of the kind it asks for or nothing, never
// the other kind's object.
TEST(ObjectRegistry, LookUpsSeeEachSlotWhole) {
  int field = 0, window = 0;
  std::uint32_t id = RegisterObject(ObjectKind::kField, &field);
  std::atomic<bool> done{false};
  std::atomic<bool> same_id{true};
  std::thread changer([&] {
    for (int round = 0; round < 20000; ++round) {
      UnregisterObject(id);
      const bool as_window = round % 2 == 0;
      if (RegisterObject(as_window ? ObjectKind::kWindow : ObjectKind::kField, as_window ? &window : &field) != id)
        same_id = false;
    }
    done = true;
  });
  bool whole = true;
  while (!done && whole) {
    void* found = ObjectFromId(id, ObjectKind::kField);
    whole = found == nullptr || found == &field;
  }
  changer.join();
  EXPECT_TRUE(same_id) << "a forgotten id is the next one handed out";
  EXPECT_TRUE(whole) << "a slot read half before and half after a change";
  UnregisterObject(id);
}

}  // namespace
}  // namespace dvrun
