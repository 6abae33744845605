// InlineAction: a callable kept inside the object itself. A connection builds one for each
// request (the work done under the table's gate, with the arguments it read); a
// std::function would take memory from the heap for nearly every one of them, since its
// room inside is two pointers. A callable too big for Capacity does not compile.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace tblserver {

template <typename Signature, std::size_t Capacity>
class InlineAction;

template <typename Result, typename... Args, std::size_t Capacity>
class InlineAction<Result(Args...), Capacity> {
 public:
  InlineAction() = default;
  ~InlineAction() { Reset(); }
  InlineAction(const InlineAction&) = delete;
  InlineAction& operator=(const InlineAction&) = delete;

  template <typename Callable>
  InlineAction& operator=(Callable&& callable) {
    using Stored = std::decay_t<Callable>;
    static_assert(sizeof(Stored) <= Capacity, "the callable does not fit: raise Capacity");
    static_assert(alignof(Stored) <= alignof(std::max_align_t));
    Reset();
    ::new (static_cast<void*>(storage_)) Stored(std::forward<Callable>(callable));
    invoke_ = [](void* stored, Args... args) -> Result {
      return (*static_cast<Stored*>(stored))(std::forward<Args>(args)...);
    };
    destroy_ = [](void* stored) { static_cast<Stored*>(stored)->~Stored(); };
    return *this;
  }

  // REQUIRES: a callable was assigned.
  Result operator()(Args... args) { return invoke_(storage_, std::forward<Args>(args)...); }

 private:
  void Reset() {
    if (destroy_ != nullptr) destroy_(storage_);
    destroy_ = nullptr;
    invoke_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[Capacity];
  Result (*invoke_)(void*, Args...) = nullptr;
  void (*destroy_)(void*) = nullptr;
};

}  // namespace tblserver
