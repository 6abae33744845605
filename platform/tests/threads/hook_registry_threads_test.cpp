// The program's hook registry under threads: readers racing an installer see whole values
// (the ThreadSanitizer build checks the lock).
#include "platform/base/hook_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace platform {
namespace {

struct CountHook {
  using Value = std::function<int()>;
  static constexpr char kName[] = "test.threads.count";
};

TEST(HookRegistry, ReadersSeeWholeValuesWhileAnotherThreadInstalls) {
  HookRegistry& hooks = ProgramHooks();
  const CountHook::Value saved = hooks.Install<CountHook>([] { return 0; });
  std::thread installer([&hooks] {
    for (int i = 0; i < 500; ++i) hooks.Install<CountHook>([i] { return i; });
  });
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&hooks] {
      for (int i = 0; i < 500; ++i) {
        const int seen = hooks.Get<CountHook>()();
        EXPECT_GE(seen, 0);
        EXPECT_LT(seen, 500);
      }
    });
  }
  installer.join();
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(hooks.Get<CountHook>()(), 499);
  hooks.Install<CountHook>(saved);
}

}  // namespace
}  // namespace platform
