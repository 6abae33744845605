// A token's file is named by the token (32 hex digits, from the system's random source)
// and holds four lines: the user id, the pid and start time (clock ticks after boot) of
// the process that made it, and the Unix second it was made. Ended programs leave no
// power behind: their tokens fail the process check, and making a token sweeps the
// folder of tokens that can no longer be spent and of what a killed program left.
#include "Qvt/logon_token.h"

#include <string_view>
#include <vector>

#include "Qvtcom/base/c_numbers.h"
#include "platform/base/clock.h"
#include "platform/files/account_folder.h"
#include "platform/files/private_folder.h"
#include "platform/processes/process_identity.h"

namespace {

constexpr std::size_t kTokenBytes = 16;
constexpr int kLongestSweep = 1000;

bool IsTokenName(std::string_view name) {
  if (name.size() != 2 * kTokenBytes) return false;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<std::string> NewTokenName() {
  unsigned char bytes[kTokenBytes];
  if (!platform::RandomBytes(bytes, sizeof bytes)) return std::nullopt;
  static const char kDigits[] = "0123456789abcdef";
  std::string name;
  for (unsigned char b : bytes) {
    name += kDigits[b >> 4];
    name += kDigits[b & 15];
  }
  return name;
}

std::int64_t NumberOf(const std::string& text, bool* ok) {
  bool found = false;
  const std::int64_t value = qvtcom::ParseCLong(text.c_str(), &found);
  if (!found || std::to_string(value) != text) *ok = false;
  return value;
}

// The content of a token file: a plain file of the account's, not open to others.
std::optional<LogonTokenFile> ReadTokenFile(const platform::PrivateFolder& folder, const char* name) {
  const std::optional<std::string> text = folder.ReadPrivate(name, kLongestTokenFile);
  if (!text || text->empty()) return std::nullopt;
  return ParseLogonTokenFile(*text);
}

bool Fresh(const LogonTokenFile& file) {
  const std::int64_t age = platform::UnixSecondsNow() - file.made;
  return age >= 0 && age <= kLogonTokenSeconds;
}

// Removes the tokens that can no longer be spent: too old, or made by a program that ended.
void Sweep(const platform::PrivateFolder& folder) {
  for (const std::string& name : folder.Names(kLongestSweep)) {
    if (name.size() > 2 * kTokenBytes && IsTokenName(std::string_view(name).substr(0, 2 * kTokenBytes))) {
      // A draft or a taken token that its program left when it was killed.
      const std::optional<std::int64_t> age = folder.AgeSeconds(name.c_str());
      if (age && *age > kLogonTokenSeconds) folder.Remove(name.c_str());
      continue;
    }
    if (!IsTokenName(name)) continue;
    const std::optional<LogonTokenFile> file = ReadTokenFile(folder, name.c_str());
    if (file && Fresh(*file) &&
        platform::ProcessRunsAs(static_cast<std::uint32_t>(file->issuer), static_cast<std::uint64_t>(file->issuerStart),
                                platform::ThisAccount()))
      continue;
    folder.Remove(name.c_str());
  }
}

// The account's folder of tokens.
class TokenFolder : public platform::PrivateFolder {
 public:
  TokenFolder() : platform::PrivateFolder(platform::AccountFolder(kLogonTokenFolder)) {}
};

}  // namespace

std::optional<LogonTokenFile> ParseLogonTokenFile(std::string_view text) {
  if (text.size() > kLongestTokenFile) return std::nullopt;
  std::string lines[4];
  for (std::string& line : lines) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    line = std::string(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (!text.empty()) return std::nullopt;
  bool ok = true;
  LogonTokenFile file{lines[0], NumberOf(lines[1], &ok), NumberOf(lines[2], &ok), NumberOf(lines[3], &ok)};
  if (!ok || file.userId.empty()) return std::nullopt;
  return file;
}

std::optional<std::string> MakeLogonToken(const std::string& userId) {
  if (userId.empty() || userId.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  const TokenFolder folder;
  if (!folder.Valid()) return std::nullopt;
  Sweep(folder);
  const pid_t self = platform::ThisProcessId();
  const platform::ProcessState state = platform::ReadProcessState(static_cast<std::uint32_t>(self));
  const std::optional<std::string> name = NewTokenName();
  if (!state.start_time_known || !name) return std::nullopt;
  const std::string text = userId + "\n" + std::to_string(self) + "\n" + std::to_string(state.start_ticks) + "\n" +
                           std::to_string(platform::UnixSecondsNow()) + "\n";
  if (text.size() > kLongestTokenFile) return std::nullopt;
  // Written under a name no spender looks for, then renamed: a token is whole or absent.
  const std::string draft = *name + ".neu";
  if (!folder.CreateNew(draft.c_str(), text) || !folder.Rename(draft.c_str(), name->c_str())) {
    folder.Remove(draft.c_str());
    return std::nullopt;
  }
  return name;
}

bool SpendLogonToken(const std::string& token, const std::string& userId, pid_t issuer) {
  if (!IsTokenName(token) || issuer <= 0) return false;
  const TokenFolder folder;
  if (!folder.Valid()) return false;
  // Only one start can take the token away under its name; whoever gets it spends it.
  const std::string spent = token + ".weg" + std::to_string(platform::ThisProcessId());
  if (!folder.Rename(token.c_str(), spent.c_str())) return false;
  const std::optional<LogonTokenFile> file = ReadTokenFile(folder, spent.c_str());
  folder.Remove(spent.c_str());
  return file && file->userId == userId && file->issuer == issuer && Fresh(*file) &&
         platform::ProcessRunsAs(static_cast<std::uint32_t>(issuer), static_cast<std::uint64_t>(file->issuerStart),
                                 platform::ThisAccount());
}

void DropLogonToken(const std::string& token) {
  if (!IsTokenName(token)) return;
  const TokenFolder folder;
  if (!folder.Valid()) return;
  const std::optional<LogonTokenFile> file = ReadTokenFile(folder, token.c_str());
  if (file && file->issuer == platform::ThisProcessId()) folder.Remove(token.c_str());
}
