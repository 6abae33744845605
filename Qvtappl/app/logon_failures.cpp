// The failure file: one line per account, "<count> <unix seconds of the last failure>
// <user id>" (the id last, so it may hold blanks; no id for the account of the ids that
// name no user). It is read as a plain file only and
// bounded (size and lines), and replaced as a whole (temporary file, sync, rename), so a
// kill leaves the old or the new one; a damaged line is skipped.
#include "Qvtappl/app/logon_failures.h"

#include <algorithm>
#include <optional>
#include <cstdio>
#include <vector>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/table_files.h"
#include "platform/base/clock.h"
#include "platform/files/native_path.h"
#include "platform/files/read_plain_file.h"
#include "platform/files/replace_file.h"
#include "platform/text/codepage.h"

namespace {

constexpr std::size_t kLongestFailureFile = 4 * 1024 * 1024;
constexpr std::size_t kLongestUserIdInFile = 200;

constexpr char kUserTableName[] = "US";

std::string FailureFilePath() {
  std::string native;
  if (!platform::NativePath(UserTableFile(kLogonFailureExtension), &native).ok()) return {};
  return native;
}

bool IsNumber(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool ParseFailureLine(std::string_view line, LogonFailureEntry* entry) {
  const std::size_t first = line.find(' ');
  if (first == std::string_view::npos) return false;
  std::size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) second = line.size();  // the account of unknown ids
  else if (second + 1 >= line.size()) return false;
  const std::string_view count = line.substr(0, first);
  const std::string_view last = line.substr(first + 1, second - first - 1);
  if (!IsNumber(count) || !IsNumber(last)) return false;
  entry->count = qvtcom::ParseCLong(std::string(count).c_str());
  entry->last = qvtcom::ParseCLong(std::string(last).c_str());
  entry->userId = second < line.size() ? std::string(line.substr(second + 1)) : std::string();
  return entry->count > 0 && entry->userId.size() <= kLongestUserIdInFile;
}

// The entries; nullopt when the file is there but cannot be read as a plain file (a
// folder, a fifo, a device, no permission) or is too long.
std::optional<std::vector<LogonFailureEntry>> ReadFailures() {
  const std::string native = FailureFilePath();
  if (native.empty()) return std::nullopt;
  std::string text;
  const platform::FileStatus status = platform::ReadPlainFile(native, kLongestFailureFile, &text);
  if (status.code() == platform::FileCode::kNotFound) return std::vector<LogonFailureEntry>{};
  if (!status.ok()) return std::nullopt;
  return ParseLogonFailures(text);
}

std::int64_t WaitAfter(std::int64_t failures);

// More users' accounts than the file keeps: those that wait stay before those that may try
// again, the later failures before the earlier (the account of unknown ids always stays).
void BoundEntries(std::vector<LogonFailureEntry>* entries) {
  const auto users = static_cast<std::size_t>(
      std::count_if(entries->begin(), entries->end(), [](const LogonFailureEntry& e) { return !e.userId.empty(); }));
  if (users <= kLogonFailureEntries) return;
  const std::int64_t now = platform::UnixSecondsNow();
  auto waits = [now](const LogonFailureEntry& e) { return e.last + WaitAfter(e.count) > now; };
  std::stable_sort(entries->begin(), entries->end(), [&](const LogonFailureEntry& a, const LogonFailureEntry& b) {
    if (a.userId.empty() != b.userId.empty()) return a.userId.empty();
    if (waits(a) != waits(b)) return waits(a);
    return a.last > b.last;
  });
  entries->resize(kLogonFailureEntries + (entries->front().userId.empty() ? 1 : 0));
}

bool WriteFailures(std::vector<LogonFailureEntry> entries) {
  const std::string native = FailureFilePath();
  if (native.empty()) return false;
  BoundEntries(&entries);
  const std::string text = LogonFailuresText(entries);
  // A complete new file, made exclusively beside the old one: never a file or link
  // someone put there, and never a half-written list.
  return platform::ReplaceFileContents(native, text).ok();
}

// An id as the file keeps it: no line break, bounded.
std::string StoredUserId(const std::string& userId) {
  std::string id = userId.substr(0, kLongestUserIdInFile);
  std::replace(id.begin(), id.end(), '\n', ' ');
  std::replace(id.begin(), id.end(), '\r', ' ');
  return id;
}

// The account a try counts in: the user's own, or the one of all ids that name no user.
std::string AccountOf(const std::string& userId, bool known) { return known ? StoredUserId(userId) : std::string(); }

// How the log names an account.
std::string LoggedAccount(const std::string& account, const std::string& userId) {
  return account.empty() ? "\"" + StoredUserId(userId) + "\" (unbekannt)" : "\"" + account + "\"";
}

std::int64_t WaitAfter(std::int64_t failures) {
  if (failures < kFreeLogonFailures) return 0;
  const std::int64_t doublings = std::min<std::int64_t>(failures - kFreeLogonFailures, 16);
  return std::min<std::int64_t>(kFirstLogonWait << doublings, kLongestLogonWait);
}

}  // namespace

std::vector<LogonFailureEntry> ParseLogonFailures(std::string_view text) {
  std::vector<LogonFailureEntry> entries;
  std::size_t users = 0;
  bool unknownIds = false;
  text = text.substr(0, kLongestFailureFile);
  while (!text.empty() && users < kLogonFailureEntries) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    LogonFailureEntry entry;
    if (ParseFailureLine(text.substr(0, end), &entry) && !(entry.userId.empty() && unknownIds)) {
      if (entry.userId.empty()) unknownIds = true;
      else ++users;
      entries.push_back(std::move(entry));
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return entries;
}

std::string LogonFailuresText(const std::vector<LogonFailureEntry>& entries) {
  std::string text;
  for (const LogonFailureEntry& entry : entries) {
    text += std::to_string(entry.count) + ' ' + std::to_string(entry.last);
    if (!entry.userId.empty()) text += ' ' + entry.userId;
    text += '\n';
  }
  return text;
}

std::string UserTableFile(const char* extension) {
  const SString folder = TableFiles::search_path(QVTMainPath(), QVTDataPath(), SString(kUserTableName));
  const SString path = folder + TableFiles::QVTName(SString(kUserTableName)) + SString(extension);
  return std::string(path.GetData(), static_cast<std::size_t>(path.Len()));
}

std::int64_t LogonWaitSeconds(const std::string& userId, bool known) {
  const std::string id = AccountOf(userId, known && !userId.empty());
  const std::optional<std::vector<LogonFailureEntry>> entries = ReadFailures();
  if (!entries) return -1;
  for (const LogonFailureEntry& entry : *entries) {
    if (entry.userId != id) continue;
    const std::int64_t until = entry.last + WaitAfter(entry.count);
    const std::int64_t now = platform::UnixSecondsNow();
    // A last failure in the future (a clock set back) waits at most the longest wait.
    return std::clamp<std::int64_t>(until - now, 0, WaitAfter(entry.count));
  }
  return 0;
}

bool CountLogonTry(const std::string& userId, bool known, LogonRefusal* refusal) {
  const std::string id = AccountOf(userId, known && !userId.empty());
  const std::string logged = LoggedAccount(id, userId);
  std::optional<std::vector<LogonFailureEntry>> entries = ReadFailures();
  if (!entries) {
    WriteProgramLog("Anmeldung: Benutzer " + logged + " abgewiesen, die Fehlversuche in " + FailureFilePath() +
                    " sind nicht lesbar");
    *refusal = LogonRefusal::kNotCounted;
    return false;
  }
  auto found = std::find_if(entries->begin(), entries->end(), [&](const LogonFailureEntry& e) { return e.userId == id; });
  if (found == entries->end()) {
    entries->push_back({0, 0, id});
    found = entries->end() - 1;
  }
  const std::int64_t now = platform::UnixSecondsNow();
  const std::int64_t wait = std::clamp<std::int64_t>(found->last + WaitAfter(found->count) - now, 0, WaitAfter(found->count));
  if (wait > 0) {
    WriteProgramLog("Anmeldung: Benutzer " + logged + " nach Fehlversuchen abgewiesen (noch " + std::to_string(wait) +
                    " Sekunden gesperrt)");
    *refusal = LogonRefusal::kWaiting;
    return false;
  }
  found->count = std::min<std::int64_t>(found->count + 1, 1000000);
  found->last = now;
  if (!WriteFailures(std::move(*entries))) {
    WriteProgramLog("Anmeldung: Benutzer " + logged + " abgewiesen, der Versuch kann in " + FailureFilePath() +
                    " nicht festgehalten werden");
    *refusal = LogonRefusal::kNotCounted;
    return false;
  }
  return true;
}

void NoteLogonFailure(const std::string& userId, bool known) {
  const std::string id = AccountOf(userId, known && !userId.empty());
  std::int64_t count = 0;
  if (const std::optional<std::vector<LogonFailureEntry>> entries = ReadFailures()) {
    for (const LogonFailureEntry& entry : *entries)
      if (entry.userId == id) count = entry.count;
  }
  WriteProgramLog("Anmeldung: falsches Kennwort f\xFCr Benutzer " + LoggedAccount(id, userId) + " (" +
                  std::to_string(count) + ". Fehlversuch in Folge)");
}

std::string LogonRefusalText(LogonRefusal refusal, std::int64_t waitSeconds) {
  switch (refusal) {
    case LogonRefusal::kWrong:
      break;
    case LogonRefusal::kWaiting:
      return "Zu viele Fehlversuche: die Anmeldung ist noch " + std::to_string(std::max<std::int64_t>(waitSeconds, 1)) +
             " Sekunden gesperrt.";
    case LogonRefusal::kNotCounted:
      return "Anmeldung zur Zeit nicht m\xF6glich: die Fehlversuche k\xF6nnen nicht festgehalten werden "
             "(Protokoll der Anmeldung).";
  }
  return "Benutzerkennung oder Passwort falsch.";
}

void ForgetLogonFailures(const std::string& userId) {
  const std::string id = StoredUserId(userId);
  if (id.empty()) return;
  std::optional<std::vector<LogonFailureEntry>> entries = ReadFailures();
  if (!entries) return;
  const auto kept = std::remove_if(entries->begin(), entries->end(), [&](const LogonFailureEntry& e) { return e.userId == id; });
  if (kept == entries->end()) return;
  entries->erase(kept, entries->end());
  (void)WriteFailures(std::move(*entries));  // a count left over only delays a later try
}

void WriteProgramLog(const std::string& text) {
  std::fprintf(stderr, "%s\n", platform::ToUtf8(platform::CodePage::k1252, text).c_str());
  std::fflush(stderr);
}
