// The hook registry: slots found by name, the previous value handed back, hooks that run
// outside the lock (threads/hook_registry_threads_test.cpp races readers and an installer).
#include "platform/base/hook_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace platform {
namespace {

struct CountHook {
  using Value = std::function<int()>;
  static constexpr char kName[] = "test.count";
};
// The same value type as CountHook under another name: a slot of its own.
struct OtherCountHook {
  using Value = std::function<int()>;
  static constexpr char kName[] = "test.other_count";
};
struct TextHook {
  using Value = const std::string*;
  static constexpr char kName[] = "test.text";
};

TEST(HookRegistry, InstallsReadsAndHandsBackThePreviousValue) {
  HookRegistry hooks;
  EXPECT_FALSE(hooks.Get<CountHook>());
  EXPECT_EQ(hooks.Get<TextHook>(), nullptr);

  EXPECT_FALSE(hooks.Install<CountHook>([] { return 1; }));
  hooks.Install<OtherCountHook>([] { return 2; });
  EXPECT_EQ(hooks.Get<CountHook>()(), 1);
  EXPECT_EQ(hooks.Get<OtherCountHook>()(), 2);

  const CountHook::Value previous = hooks.Install<CountHook>([] { return 3; });
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous(), 1);
  EXPECT_EQ(hooks.Get<CountHook>()(), 3);
  hooks.Install<CountHook>({});
  EXPECT_FALSE(hooks.Get<CountHook>());

  const std::string text = "Kasse";
  hooks.Install<TextHook>(&text);
  EXPECT_EQ(hooks.Get<TextHook>(), &text);
}

TEST(HookRegistry, AHookMayUseTheRegistryWhileItRuns) {
  HookRegistry hooks;
  hooks.Install<OtherCountHook>([] { return 7; });
  hooks.Install<CountHook>([&hooks] {
    hooks.Install<TextHook>(nullptr);
    return hooks.Get<OtherCountHook>()() + 1;
  });
  EXPECT_EQ(hooks.Get<CountHook>()(), 8);
}

}  // namespace
}  // namespace platform
