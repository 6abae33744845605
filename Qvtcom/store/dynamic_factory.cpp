// The factory registry: a singly linked list with its head here. Libraries change it
// while they load and unload, which may happen on any thread with dlopen, so a mutex
// guards the list; the mutex and the head are constant-initialised and so exist before
// any library's static factories run their constructors.
//
// Reading a stored document asks the registry once per object, so a walk of the list
// comparing every name was a large part of a paste or load. An index from name to the
// head-most element of that name answers in one hash look-up. It is made at the first
// registration and never freed, since libraries may still unregister while the
// program's own statics are destroyed.
#include "Qvtcom/store/dynamic_factory.h"

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dynamic {
namespace {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const noexcept {
    return std::hash<std::string_view>{}(name);
  }
};

using NameIndex = std::unordered_map<std::string, factory_list_ele*, NameHash, std::equal_to<>>;

constinit std::mutex registryMutex;
constinit factory_list_ele* registryHead = nullptr;  // guarded by registryMutex
constinit NameIndex* registryIndex = nullptr;        // guarded by registryMutex

}  // namespace

abstract_factory::~abstract_factory() = default;

factory_list_ele::factory_list_ele(abstract_factory* factory) : factory_(factory) {
  std::lock_guard<std::mutex> lock(registryMutex);
  next_ = registryHead;
  registryHead = this;
  if (registryIndex == nullptr) registryIndex = new NameIndex;
  (*registryIndex)[factory_->stored_name()] = this;  // a later factory is asked first
}

factory_list_ele::~factory_list_ele() {
  std::lock_guard<std::mutex> lock(registryMutex);
  for (factory_list_ele** link = &registryHead; *link != nullptr; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
  // The name now belongs to the next element of the same name further down, if any.
  auto found = registryIndex->find(std::string_view(factory_->stored_name()));
  if (found == registryIndex->end() || found->second != this) return;
  factory_list_ele* successor = next_;
  while (successor != nullptr &&
         std::strcmp(successor->factory_->stored_name(), factory_->stored_name()) != 0) {
    successor = successor->next_;
  }
  if (successor != nullptr) {
    found->second = successor;
  } else {
    registryIndex->erase(found);
  }
}

std::unique_ptr<persistent> create(const char* name) {
  std::lock_guard<std::mutex> lock(registryMutex);
  if (registryIndex == nullptr) return nullptr;
  auto found = registryIndex->find(std::string_view(name));
  if (found == registryIndex->end()) return nullptr;
  return found->second->factory_->create_obj(name);
}

const std::type_info* registered_type(const char* name) {
  std::lock_guard<std::mutex> lock(registryMutex);
  if (registryIndex == nullptr) return nullptr;
  auto found = registryIndex->find(std::string_view(name));
  if (found == registryIndex->end()) return nullptr;
  return &found->second->factory_->type();
}

}  // namespace dynamic
