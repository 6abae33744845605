// Failed logons, kept beside the user table's record file, in the file of its name with
// the extension ".ANM", so that they outlast the program and whoever may not touch the
// user table may not touch them either: after kFreeLogonFailures failures in a row each
// further try waits (kFirstLogonWait seconds after the last failure, doubled with every
// further failure up to kLongestLogonWait) and is refused unchecked before then. A try is
// counted before its password is checked, and a success forgets the user's failures: a
// try that cannot be counted (the file is no plain file, cannot be read or cannot be
// written) is refused unchecked, so that a spoiled file never lets tries go uncounted.
// Each user of the user table has an account of its own; every id that names no user
// counts in one shared account, so tries with any number of made-up ids neither push a
// user's failures out of the file nor write those ids (often a mistyped password) down.
// Users' accounts are kept while they wait or failed recently, up to
// kLogonFailureEntries of them. Every failure and every refused try is written to the
// program's log (standard error), never with a password. Used by one thread at a time;
// processes that fail at the same moment may lose one count of each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Qvtappl/export.h"

inline constexpr const char* kLogonFailureExtension = ".ANM";
inline constexpr int kFreeLogonFailures = 3;
inline constexpr std::int64_t kFirstLogonWait = 30;
inline constexpr std::int64_t kLongestLogonWait = 900;
inline constexpr std::size_t kLogonFailureEntries = 10000;

// One account's failures in a row and the time of the last (Unix seconds); the account of
// the ids that name no user has an empty id.
struct LogonFailureEntry {
  std::int64_t count = 0;
  std::int64_t last = 0;
  std::string userId;
  friend bool operator==(const LogonFailureEntry&, const LogonFailureEntry&) = default;
};

// The entries of the failure file's text: lines "<count> <last> <user id>", and
// "<count> <last>" for the ids that name no user; damaged lines, counts below 1, ids over
// 200 bytes and an account met before are passed over, at most kLogonFailureEntries users'
// entries of the first 4 MiB are read.
QVTAPPL_API std::vector<LogonFailureEntry> ParseLogonFailures(std::string_view text);
QVTAPPL_API std::string LogonFailuresText(const std::vector<LogonFailureEntry>& entries);

// The file of the user table "US" with the extension (".REL", kLogonFailureExtension)
// where opening the table looks for its record file; a system path.
QVTAPPL_API std::string UserTableFile(const char* extension);

// Why a try did not log on.
enum class LogonRefusal {
  kWrong,       // checked: no such user, or not the password
  kWaiting,     // refused unchecked: the account waits after its failures
  kNotCounted,  // refused unchecked: the try could not be counted
};

// Seconds the account of the user id (known: the id names a user) must still wait before
// its next try is checked (0: none); -1 when the failures cannot be read.
QVTAPPL_API std::int64_t LogonWaitSeconds(const std::string& userId, bool known = true);
// Counts a try of the user id before it is checked; false (logged, *refusal set) when it
// may not be checked: the account must still wait, or the try cannot be counted.
QVTAPPL_API bool CountLogonTry(const std::string& userId, bool known, LogonRefusal* refusal);
// The counted try was a failure: logs it.
QVTAPPL_API void NoteLogonFailure(const std::string& userId, bool known);
// What the logon tells the user of a refused try (code page 1252): the same for an
// unknown id and a wrong password; the seconds still to wait when the account waits.
QVTAPPL_API std::string LogonRefusalText(LogonRefusal refusal, std::int64_t waitSeconds);
// Forgets the user's failures after a successful logon.
QVTAPPL_API void ForgetLogonFailures(const std::string& userId);
// One line in the program's log (code page 1252 text, written as UTF-8).
QVTAPPL_API void WriteProgramLog(const std::string& text);
