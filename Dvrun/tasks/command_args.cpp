// The command arguments: twenty texts under one lock.
#include "Dvrun/tasks/command_args.h"

#include <array>
#include <mutex>
#include <string>

#include "platform/base/text_or_empty.h"

namespace dvrun {
namespace {

// Holds the argument texts for the threads that set and read them: both functions check the index
// first, then copy the text under the lock.
std::mutex cmd_args_lock;
std::array<std::string, 20> cmd_args;  // guarded by cmd_args_lock

}  // namespace

void SetCmdArg(std::int32_t index, const char* text) {
  if (index < 0 || index >= static_cast<std::int32_t>(cmd_args.size())) return;
  std::lock_guard<std::mutex> guard(cmd_args_lock);
  cmd_args[static_cast<std::size_t>(index)] = platform::TextOrEmpty(text);
}

SString GetCmdArg(std::int32_t index) {
  // Slot 0 can be set but not read here: index 0 answers the empty text, as do negative ones and
  // 20.
  if (index < 1 || index >= static_cast<std::int32_t>(cmd_args.size())) return SString();
  std::lock_guard<std::mutex> guard(cmd_args_lock);
  const std::string& text = cmd_args[static_cast<std::size_t>(index)];
  return SString(text.c_str(), static_cast<int>(text.size()));
}

}  // namespace dvrun
