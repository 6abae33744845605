// The program's one registry of installed hooks. A lower library that needs something
// from a higher one (a window to open, a dialog to show, a sink for progress) declares a
// hook key; the program's start installs a value for it, tests may swap it, and the lower
// library reads it where it needs it. One lock guards every slot of the registry; a value
// is copied out under the lock and used outside it, so a hook never runs under the lock
// and may itself install or read hooks.
//
// A key is a type with the value type and a name unique in the program:
//   struct BeepHook {
//     using Value = std::function<void()>;
//     static constexpr char kName[] = "qvtwin.beep";
//   };
// The name, not the type's identity, finds the slot, so libraries built with hidden
// visibility agree on it. An empty slot reads as a value-initialised Value.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/export.h"

namespace platform {

class PLATFORM_API HookRegistry {
 public:
  HookRegistry() = default;
  HookRegistry(const HookRegistry&) = delete;
  HookRegistry& operator=(const HookRegistry&) = delete;

  // The value installed for Key, or Value{} when none is.
  template <class Key>
  typename Key::Value Get() const {
    return Unwrap<Key>(Find(Key::kName));
  }

  // Installs `value` for Key and returns the one it replaces (Value{} when none was).
  template <class Key>
  typename Key::Value Install(typename Key::Value value) {
    using Value = typename Key::Value;
    return Unwrap<Key>(Exchange(Key::kName, std::make_shared<const Value>(std::move(value))));
  }

 private:
  template <class Key>
  static typename Key::Value Unwrap(const std::shared_ptr<const void>& slot) {
    using Value = typename Key::Value;
    return slot ? *static_cast<const Value*>(slot.get()) : Value{};
  }

  std::shared_ptr<const void> Find(std::string_view name) const;
  std::shared_ptr<const void> Exchange(std::string_view name, std::shared_ptr<const void> value);

  mutable std::mutex mu_;
  // Each slot holds a Key::Value of the key that carries the name; guarded by mu_.
  std::map<std::string, std::shared_ptr<const void>, std::less<>> slots_;
};

// The registry of this program. It lives to the end of the process, so hooks stay
// readable while static objects are destroyed.
PLATFORM_API HookRegistry& ProgramHooks();

}  // namespace platform
