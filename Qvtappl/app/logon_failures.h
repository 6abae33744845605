// Failed logons per user id, kept in the file "ANMELDFEHLER.TXT" of the installation's main
// folder so that they outlast the program: after kFreeLogonFailures failures in a row each
// further try of that user id waits (kFirstLogonWait seconds after the last failure,
// doubled with every further failure up to kLongestLogonWait) and is refused unchecked before then. A success forgets the user's
// failures. Unknown user ids count like known ones, so the file tells nobody which ids
// exist; it keeps at most kLogonFailureEntries ids (the oldest failures go first). Every
// failure and every refused early try is written to the program's log (standard error),
// never with a password. Used by one thread at a time; processes that fail at the same
// moment may lose one count of each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Qvtappl/export.h"

inline constexpr const char* kLogonFailureFileName = "ANMELDFEHLER.TXT";
inline constexpr int kFreeLogonFailures = 3;
inline constexpr std::int64_t kFirstLogonWait = 30;
inline constexpr std::int64_t kLongestLogonWait = 900;
inline constexpr std::size_t kLogonFailureEntries = 1000;

// One user id's failures in a row and the time of the last (Unix seconds).
struct LogonFailureEntry {
  std::int64_t count = 0;
  std::int64_t last = 0;
  std::string userId;
  friend bool operator==(const LogonFailureEntry&, const LogonFailureEntry&) = default;
};

// The entries of the failure file's text: lines "<count> <last> <user id>"; damaged
// lines, counts below 1 and ids over 200 bytes are passed over, at most
// kLogonFailureEntries entries of the first 256 KiB are read.
QVTAPPL_API std::vector<LogonFailureEntry> ParseLogonFailures(std::string_view text);
QVTAPPL_API std::string LogonFailuresText(const std::vector<LogonFailureEntry>& entries);

// Seconds the user id must still wait before its next try is checked (0: none).
QVTAPPL_API std::int64_t LogonWaitSeconds(const std::string& userId);
// Counts a failed try of the user id and logs it.
QVTAPPL_API void RecordLogonFailure(const std::string& userId);
// Forgets the user id's failures after a successful logon.
QVTAPPL_API void ForgetLogonFailures(const std::string& userId);
// One line in the program's log (code page 1252 text, written as UTF-8).
QVTAPPL_API void WriteProgramLog(const std::string& text);
