// Failed logons per user id, kept beside the user table's record file, in the file of its
// name with the extension ".ANM", so that they outlast the program and whoever may not
// touch the user table may not touch them either: after kFreeLogonFailures failures in a
// row each further try of that user id waits (kFirstLogonWait seconds after the last
// failure, doubled with every further failure up to kLongestLogonWait) and is refused
// unchecked before then. A try is counted before its password is checked, and a success
// forgets the user's failures: a try that cannot be counted (the file is no plain file,
// cannot be read or cannot be written) is refused unchecked, so that a spoiled file
// never lets tries go uncounted. Unknown user ids count like known ones, so the file
// tells nobody which ids exist; it keeps at most kLogonFailureEntries ids (the oldest
// failures go first). Every failure and every refused try is written to the program's
// log (standard error), never with a password. Used by one thread at a time; processes
// that fail at the same moment may lose one count of each other.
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

// The file of the user table "US" with the extension (".REL", kLogonFailureExtension)
// where opening the table looks for its record file; a system path.
QVTAPPL_API std::string UserTableFile(const char* extension);

// Seconds the user id must still wait before its next try is checked (0: none); -1 when
// the failures cannot be read.
QVTAPPL_API std::int64_t LogonWaitSeconds(const std::string& userId);
// Counts a try of the user id before it is checked; false (logged) when it may not be
// checked: the user must still wait, or the try cannot be counted.
QVTAPPL_API bool CountLogonTry(const std::string& userId);
// The counted try was a failure: logs it.
QVTAPPL_API void NoteLogonFailure(const std::string& userId);
// Forgets the user id's failures after a successful logon.
QVTAPPL_API void ForgetLogonFailures(const std::string& userId);
// One line in the program's log (code page 1252 text, written as UTF-8).
QVTAPPL_API void WriteProgramLog(const std::string& text);
