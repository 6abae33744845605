// The factory registry: a singly linked list with its head here. Libraries change it
// while they load and unload, which may happen on any thread with dlopen, so a mutex
// guards the list; the mutex and the head are constant-initialised and so exist before
// any library's static factories run their constructors.
#include "Qvtcom/store/dynamic_factory.h"

#include <mutex>

namespace dynamic {
namespace {

constinit std::mutex registryMutex;
constinit factory_list_ele* registryHead = nullptr;  // guarded by registryMutex

}  // namespace

abstract_factory::~abstract_factory() = default;

factory_list_ele::factory_list_ele(abstract_factory* factory) : factory_(factory) {
  std::lock_guard<std::mutex> lock(registryMutex);
  next_ = registryHead;
  registryHead = this;
}

factory_list_ele::~factory_list_ele() {
  std::lock_guard<std::mutex> lock(registryMutex);
  for (factory_list_ele** link = &registryHead; *link != nullptr; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

std::unique_ptr<persistent> create(const char* name) {
  std::lock_guard<std::mutex> lock(registryMutex);
  for (factory_list_ele* e = registryHead; e != nullptr; e = e->next_) {
    if (auto object = e->factory_->create_obj(name)) return object;
  }
  return nullptr;
}

const std::type_info* registered_type(const char* name) {
  std::lock_guard<std::mutex> lock(registryMutex);
  for (factory_list_ele* e = registryHead; e != nullptr; e = e->next_) {
    if (std::strcmp(e->factory_->stored_name(), name) == 0) return &e->factory_->type();
  }
  return nullptr;
}

}  // namespace dynamic
