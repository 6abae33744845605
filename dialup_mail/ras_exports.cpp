// The connection exports. A connection handle stands for a phone-book entry whose
// connect command succeeded; it stays valid until its hang-up is confirmed. Commands run
// outside the lock, so a slow command holds up no other thread's call.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "dialup_mail/command_run.h"
#include "dialup_mail/export.h"
#include "dialup_mail/library_state.h"
#include "dialup_mail/phone_book.h"
#include "dialup_mail/ras_errors.h"

namespace dvras {
namespace {

// Longest texts a dial takes; longer ones are cut.
constexpr size_t kMaxDialText = 256;
constexpr size_t kMaxDomainText = 15;

struct RasState {
  std::vector<std::string> entry_names;
  int entry_count = 0;
  std::string last_error;
  std::map<int, PhoneBookEntry> connections;
  int next_handle = 1;
};

RasState& State() {
  static RasState state;
  return state;
}

void SetLastError(int code) {
  std::lock_guard lock(StateMutex());
  State().last_error = RasErrorText(code);
}

// The script's text cut to `limit` and at a line break, since each credential is one
// line of the command's input.
std::string DialText(const SString* text, size_t limit) {
  if (text == nullptr) return {};
  std::string value(text->View());
  value = value.substr(0, std::min(limit, value.find_first_of("\r\n")));
  return value;
}

void AssignText(SString* target, const std::string& text) {
  if (target != nullptr) target->Assign(text.data(), static_cast<int>(text.size()));
}

std::optional<PhoneBookEntry> ConnectionEntry(int handle) {
  std::lock_guard lock(StateMutex());
  auto found = State().connections.find(handle);
  if (found == State().connections.end()) return std::nullopt;
  return found->second;
}

int OutcomeError(const CommandOutcome& outcome) {
  switch (outcome.kind) {
    case CommandOutcome::Kind::kNotStarted: return kCommandNotStarted;
    case CommandOutcome::Kind::kTimedOut: return kCommandTimedOut;
    case CommandOutcome::Kind::kEnded: break;
  }
  return outcome.exit_code == 0 ? 0 : kCommandFailed;
}

// 0 while the entry's status command reports the connection, else the error code. An
// entry without a status command counts as connected while its handle is valid.
int QueryStatus(const PhoneBookEntry& entry) {
  if (entry.status_command.empty()) return 0;
  CommandOutcome outcome = RunCommandLine(entry.status_command, {}, entry.time_limit);
  if (outcome.kind == CommandOutcome::Kind::kEnded && outcome.exit_code != 0) return kNotConnected;
  return OutcomeError(outcome);
}

}  // namespace
}  // namespace dvras

using namespace dvras;

DVRAS_API int DVRASDial(SString* entry_name, SString* user, SString* password, SString* domain) {
  const std::string name = DialText(entry_name, kMaxDialText);
  const std::string credentials = DialText(user, kMaxDialText) + "\n" +
                                  DialText(password, kMaxDialText) + "\n" +
                                  DialText(domain, kMaxDomainText) + "\n";
  std::optional<std::string> book = ReadPhoneBookText();
  if (!book) {
    SetLastError(kPhoneBookUnreadable);
    return 0;
  }
  std::optional<PhoneBookEntry> entry = FindPhoneBookEntry(*book, name);
  if (!entry) {
    SetLastError(kEntryMissing);
    return 0;
  }
  CommandOutcome outcome = RunCommandLine(entry->connect_command, credentials, entry->time_limit);
  if (int error = OutcomeError(outcome); error != 0) {
    // A connect command stopped at its limit may have left the connection half up.
    if (outcome.kind == CommandOutcome::Kind::kTimedOut && !entry->hang_up_command.empty()) {
      (void)RunCommandLine(entry->hang_up_command, {}, entry->time_limit);
    }
    SetLastError(error);
    return 0;
  }
  std::lock_guard lock(StateMutex());
  RasState& state = State();
  int handle = state.next_handle;
  state.next_handle = handle == INT32_MAX ? 1 : handle + 1;
  state.connections[handle] = *entry;
  return handle;
}

DVRAS_API int DVRASGetStatus(int handle, SString* device_type, SString* device_name) {
  std::optional<PhoneBookEntry> entry = ConnectionEntry(handle);
  if (!entry) return kInvalidHandle;
  int status = QueryStatus(*entry);
  if (status == 0) {
    AssignText(device_type, entry->device_type);
    AssignText(device_name, entry->device_name);
  }
  return status;
}

// Runs the hang-up command, then asks for the status with growing pauses until the
// connection is gone or the entry's time limit has passed. A connection that is still
// there keeps its handle, and the result is the error (the script may try again).
DVRAS_API int DVRASHangUp(int handle) {
  std::optional<PhoneBookEntry> entry = ConnectionEntry(handle);
  if (!entry) return kInvalidHandle;
  if (!entry->hang_up_command.empty()) {
    int error = OutcomeError(RunCommandLine(entry->hang_up_command, {}, entry->time_limit));
    if (error != 0) {
      SetLastError(error);
      return error;
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + entry->time_limit;
  std::chrono::milliseconds pause(20);
  while (!entry->status_command.empty() && QueryStatus(*entry) == 0) {
    if (std::chrono::steady_clock::now() + pause > deadline) {
      SetLastError(kCommandTimedOut);
      return kCommandTimedOut;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(1000));
  }
  std::lock_guard lock(StateMutex());
  State().connections.erase(handle);
  return kInvalidHandle;
}

DVRAS_API int DVRASGetPhoneBook() {
  std::optional<std::string> book = ReadPhoneBookText();
  std::lock_guard lock(StateMutex());
  RasState& state = State();
  if (!book) {
    state.last_error = RasErrorText(kPhoneBookUnreadable);
    return state.entry_count;
  }
  state.entry_names.clear();
  state.entry_names = PhoneBookEntryNames(*book);
  state.entry_count = static_cast<int>(state.entry_names.size());
  return state.entry_count;
}

DVRAS_API int DVRASGetEntry(int index, SString* name) {
  std::lock_guard lock(StateMutex());
  RasState& state = State();
  if (index < 0 || index >= state.entry_count || name == nullptr) return index;
  AssignText(name, state.entry_names[static_cast<size_t>(index)]);
  return 1;
}

DVRAS_API int DVRASReleasePhoneBook() {
  std::lock_guard lock(StateMutex());
  State().entry_names.clear();
  State().entry_count = 0;
  return 0;
}

DVRAS_API int DVRASGetError(SString* text) {
  std::lock_guard lock(StateMutex());
  AssignText(text, State().last_error);
  return 0;
}
