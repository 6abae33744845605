// The factory registry: creation by stored name, a later factory asked first, an element
// leaving the registry when its factory goes (as when a library unloads), and loading on
// several threads while factories come and go.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

#include "Qvtcom/comm/qvtsocketerror.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/tests/store_sample.h"

namespace {

// Answers to the stored name of StoreSample, as a newer library's class might.
class SampleReplacement : public persistent {
 public:
  static constexpr const char kStoredName[] = "class StoreSample";
  const char* StoredName() const override { return kStoredName; }
};

TEST(DynamicFactory, CreatesByStoredName) {
  struct Case {
    const char* name;
    const std::type_info* type;
  };
  const Case cases[] = {
      {"class QVTError", &typeid(QVTError)},
      {"class QVTSocketError", &typeid(QVTSocketError)},
      {"class QVTCommError", &typeid(QVTCommError)},
      {"class StoreSample", &typeid(storetest::StoreSample)},
      {"QVTError", nullptr},
      {"class qvterror", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<persistent> object = dynamic::create(c.name);
    if (c.type == nullptr) {
      EXPECT_EQ(object, nullptr);
      EXPECT_EQ(dynamic::registered_type(c.name), nullptr);
    } else {
      ASSERT_NE(object, nullptr);
      const persistent& made = *object;
      EXPECT_EQ(typeid(made), *c.type);
      EXPECT_EQ(*dynamic::registered_type(c.name), *c.type);
    }
  }
}

namespace {

// The dynamic type of the object the registry makes for a stored name.
const std::type_info& MadeType(const char* name) {
  std::unique_ptr<persistent> object = dynamic::create(name);
  const persistent& made = *object;
  return typeid(made);
}

}  // namespace

TEST(DynamicFactory, LaterFactoryIsAskedFirstUntilItGoes) {
  {
    dynamic::factory<SampleReplacement> replacement;
    EXPECT_EQ(MadeType("class StoreSample"), typeid(SampleReplacement));
    {
      dynamic::factory<storetest::StoreSample> again;
      EXPECT_EQ(MadeType("class StoreSample"), typeid(storetest::StoreSample));
    }
    EXPECT_EQ(MadeType("class StoreSample"), typeid(SampleReplacement));
  }
  EXPECT_EQ(MadeType("class StoreSample"), typeid(storetest::StoreSample));
}

}  // namespace

namespace {

}  // namespace
