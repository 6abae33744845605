// A counter shared by the processes of the machine, in place of a data section that
// Windows shares between all processes loading a library. Each Increment registers one
// unit for the calling process; Decrement takes one of them back; Value counts the
// units of processes that still run, so a process killed before its Decrement stops
// counting as soon as it has ended. Lock-free and safe from any thread and process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

class PLATFORM_API SharedCounter {
 public:
  // Opens (creating when needed) the counter of this name: a shared-memory object
  // "/<name>.<uid>" readable and writable by the user only. The name takes letters,
  // digits, '.', '_' and '-' (at most 200); nullopt (LastError) for another name, a
  // system failure, or an object of that name that another user owns or that holds
  // something else.
  [[nodiscard]] static std::optional<SharedCounter> Open(std::string_view name);
  // Removes the counter's object from the system; processes that have it open keep
  // their mapping. For tests and uninstallation.
  static bool Remove(std::string_view name);

  SharedCounter(SharedCounter&& other) noexcept;
  SharedCounter& operator=(SharedCounter&& other) noexcept;
  SharedCounter(const SharedCounter&) = delete;
  SharedCounter& operator=(const SharedCounter&) = delete;
  ~SharedCounter();

  // Adds one unit for this process; false (LastError ENOSPC) when all slots are taken
  // by running processes.
  [[nodiscard]] bool Increment();
  // Takes back one unit of this process; false when it holds none.
  bool Decrement();
  // The units of all running processes. Frees the slots of ended processes.
  std::int32_t Value();

 private:
  explicit SharedCounter(void* memory) : memory_(memory) {}
  void Unmap();

  void* memory_ = nullptr;
};

}  // namespace platform
