// The proof that goes with a hand-over (hand_over.h): a program whose user has logged on
// makes, for each program it starts, a one-time token naming that user and itself, kept
// as a file (mode 0600) in the account's own folder "anmeldung" of the profile folder,
// and hands the token over with the user. The started program believes the handed-over
// user only when it can spend the token: the file exists (a token is spent once, by
// renaming it away before it is read), it names that user and the very process that made
// the hand-over's channel, that process still runs under the account, and the token is
// younger than kLogonTokenSeconds. Any other account can neither read nor plant a token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Qvt/export.h"
#include "platform/processes/process_identity.h"

inline constexpr const char* kLogonTokenFolder = "anmeldung";
inline constexpr std::int64_t kLogonTokenSeconds = 120;

// What a token's file holds; kLongestTokenFile bytes at most.
inline constexpr std::size_t kLongestTokenFile = 512;
struct LogonTokenFile {
  std::string userId;
  std::int64_t issuer = 0;       // pid of the process that made it
  std::int64_t issuerStart = 0;  // that process's start (clock ticks after boot)
  std::int64_t made = 0;         // Unix second
};
// The four lines of a token's file; nullopt unless all four are there, the three numbers
// plain decimals and the user id not empty.
QVT_SHELL_API std::optional<LogonTokenFile> ParseLogonTokenFile(std::string_view text);

// A new token for the user, made by this process; nullopt when it cannot be stored.
QVT_SHELL_API std::optional<std::string> MakeLogonToken(const std::string& userId);
// Spends the token: true only when it is as the comment above says for `userId` and the
// process `issuer`. The token is gone afterwards in every case.
QVT_SHELL_API bool SpendLogonToken(const std::string& token, const std::string& userId, pid_t issuer);
// Removes a token this process made and nobody spent (the start it was for failed).
QVT_SHELL_API void DropLogonToken(const std::string& token);
