// The registry's slots under its one lock, and the program's registry.
#include "platform/base/hook_registry.h"

namespace platform {

std::shared_ptr<const void> HookRegistry::Find(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mu_);
  const auto found = slots_.find(name);
  return found == slots_.end() ? nullptr : found->second;
}

std::shared_ptr<const void> HookRegistry::Exchange(std::string_view name,
                                                   std::shared_ptr<const void> value) {
  std::lock_guard<std::mutex> lock(mu_);
  std::shared_ptr<const void>& slot = slots_[std::string(name)];
  std::swap(slot, value);
  return value;
}

HookRegistry& ProgramHooks() {
  static HookRegistry* const registry = new HookRegistry;  // never destroyed: see the header
  return *registry;
}

}  // namespace platform
