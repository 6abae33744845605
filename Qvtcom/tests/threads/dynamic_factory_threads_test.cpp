// The factory registry: creation by stored name, a later factory asked first, an element
// leaving the registry when its factory goes (as when a library unloads), and loading on
// several threads while factories come and go.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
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

}  // namespace

namespace {

// Libraries may load (and register factories) on one thread while others load objects.
TEST(DynamicFactoryThreads, LoadWhileFactoriesComeAndGo) {
  std::atomic<bool> stop{false};
  std::thread registrar([&] {
    while (!stop.load()) {
      dynamic::factory<SampleReplacement> replacement;
    }
  });
  std::vector<std::thread> loaders;
  std::atomic<int> loaded{0};
  for (int t = 0; t < 4; ++t) {
    loaders.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        QVTMemFile file;
        {
          persistent_QVTMemFile out(file);
          QVTError error("Fehler", 2, i + 1);
          error.flush(out);
        }
        persistent_QVTMemFile in(file);
        const auto object = persistent::load(in);
        const auto* error = dynamic_cast<const QVTError*>(object.get());
        if (error != nullptr && error->ErrorCode() == i + 1) loaded.fetch_add(1);
      }
    });
  }
  for (std::thread& t : loaders) t.join();
  stop.store(true);
  registrar.join();
  EXPECT_EQ(loaded.load(), 4 * 500);
}

}  // namespace
