// The registry of live message targets: ids are handed out once and never reused, and a
// message finds its target by id on the GUI thread when it runs. Targets are created and
// destroyed on the GUI thread, so a target found there stays alive while its handler
// runs; other threads only test ids (IsWindow), under the registry's mutex.
#include "platform/window/message_target.h"

#include <mutex>
#include <unordered_map>

#include "platform/window/gui_thread.h"

namespace qvtwin {

namespace {

struct TargetRegistry {
  std::mutex mu;
  std::unordered_map<WindowId, MessageTarget*> targets;  // guarded by mu
  WindowId next_id = 1;                                  // guarded by mu
};

TargetRegistry& TheTargets() {
  static TargetRegistry* registry = new TargetRegistry;  // lives to the end of the process
  return *registry;
}

MessageTarget* FindTarget(WindowId id) {
  TargetRegistry& registry = TheTargets();
  std::lock_guard<std::mutex> lock(registry.mu);
  auto it = registry.targets.find(id);
  return it == registry.targets.end() ? nullptr : it->second;
}

WindowId RegisterTarget(MessageTarget* target) {
  TargetRegistry& registry = TheTargets();
  std::lock_guard<std::mutex> lock(registry.mu);
  WindowId id = registry.next_id++;
  registry.targets[id] = target;
  return id;
}

}  // namespace

MessageTarget::MessageTarget() : id_(RegisterTarget(this)) {}

MessageTarget::~MessageTarget() {
  TargetRegistry& registry = TheTargets();
  std::lock_guard<std::mutex> lock(registry.mu);
  registry.targets.erase(id_);
}

std::intptr_t SendMessage(WindowId target, std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam) {
  return RunOnGuiThread([=]() -> std::intptr_t {
    MessageTarget* found = FindTarget(target);
    return found == nullptr ? 0 : found->OnMessage(message, wparam, lparam);
  });
}

bool PostMessage(WindowId target, std::uint32_t message, std::uintptr_t wparam,
                 std::intptr_t lparam) {
  return PostToGuiThread([=] {
    if (MessageTarget* found = FindTarget(target)) found->OnMessage(message, wparam, lparam);
  });
}

bool IsWindow(WindowId target) { return FindTarget(target) != nullptr; }

}  // namespace qvtwin
