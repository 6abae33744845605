// The failure file: one line per user id, "<count> <unix seconds of the last failure>
// <user id>" (the id last, so it may hold blanks). It is read as a plain file only and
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

constexpr std::size_t kLongestFailureFile = 256 * 1024;
constexpr std::size_t kLongestUserIdInFile = 200;

constexpr char kUserTableName[] = "US";

std::string FailureFilePath() {
  std::string native;
  if (!platform::NativePath(UserTableFile(kLogonFailureExtension), &native).ok()) return {};
  return native;
}

bool ParseFailureLine(std::string_view line, LogonFailureEntry* entry) {
  const std::size_t first = line.find(' ');
  const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos || second + 1 >= line.size()) return false;
  bool countFound = false;
  bool lastFound = false;
  entry->count = qvtcom::ParseCLong(std::string(line.substr(0, first)).c_str(), &countFound);
  entry->last = qvtcom::ParseCLong(std::string(line.substr(first + 1, second - first - 1)).c_str(), &lastFound);
  entry->userId = std::string(line.substr(second + 1));
  return countFound && lastFound && entry->count > 0 && entry->userId.size() <= kLongestUserIdInFile;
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

bool WriteFailures(std::vector<LogonFailureEntry> entries) {
  const std::string native = FailureFilePath();
  if (native.empty()) return false;
  if (entries.size() > kLogonFailureEntries) {
    std::sort(entries.begin(), entries.end(),
              [](const LogonFailureEntry& a, const LogonFailureEntry& b) { return a.last > b.last; });
    entries.resize(kLogonFailureEntries);
  }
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

std::int64_t WaitAfter(std::int64_t failures) {
  if (failures < kFreeLogonFailures) return 0;
  const std::int64_t doublings = std::min<std::int64_t>(failures - kFreeLogonFailures, 16);
  return std::min<std::int64_t>(kFirstLogonWait << doublings, kLongestLogonWait);
}

}  // namespace

std::vector<LogonFailureEntry> ParseLogonFailures(std::string_view text) {
  std::vector<LogonFailureEntry> entries;
  text = text.substr(0, kLongestFailureFile);
  while (!text.empty() && entries.size() < kLogonFailureEntries) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    LogonFailureEntry entry;
    if (ParseFailureLine(text.substr(0, end), &entry)) entries.push_back(std::move(entry));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return entries;
}

std::string LogonFailuresText(const std::vector<LogonFailureEntry>& entries) {
  std::string text;
  for (const LogonFailureEntry& entry : entries)
    text += std::to_string(entry.count) + ' ' + std::to_string(entry.last) + ' ' + entry.userId + '\n';
  return text;
}

std::string UserTableFile(const char* extension) {
  const SString folder = TableFiles::search_path(QVTMainPath(), QVTDataPath(), SString(kUserTableName));
  const SString path = folder + TableFiles::QVTName(SString(kUserTableName)) + SString(extension);
  return std::string(path.GetData(), static_cast<std::size_t>(path.Len()));
}

std::int64_t LogonWaitSeconds(const std::string& userId) {
  const std::string id = StoredUserId(userId);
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

bool CountLogonTry(const std::string& userId) {
  const std::string id = StoredUserId(userId);
  std::optional<std::vector<LogonFailureEntry>> entries = ReadFailures();
  if (!entries) {
    WriteProgramLog("Anmeldung: Benutzer \"" + id + "\" abgewiesen, die Fehlversuche in " + FailureFilePath() +
                    " sind nicht lesbar");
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
    WriteProgramLog("Anmeldung: Benutzer \"" + id + "\" nach Fehlversuchen abgewiesen (noch " + std::to_string(wait) +
                    " Sekunden gesperrt)");
    return false;
  }
  found->count = std::min<std::int64_t>(found->count + 1, 1000000);
  found->last = now;
  if (!WriteFailures(std::move(*entries))) {
    WriteProgramLog("Anmeldung: Benutzer \"" + id + "\" abgewiesen, der Versuch kann in " + FailureFilePath() +
                    " nicht festgehalten werden");
    return false;
  }
  return true;
}

void NoteLogonFailure(const std::string& userId) {
  const std::string id = StoredUserId(userId);
  std::int64_t count = 0;
  if (const std::optional<std::vector<LogonFailureEntry>> entries = ReadFailures()) {
    for (const LogonFailureEntry& entry : *entries)
      if (entry.userId == id) count = entry.count;
  }
  WriteProgramLog("Anmeldung: falsches Kennwort f\xFCr Benutzer \"" + id + "\" (" + std::to_string(count) +
                  ". Fehlversuch in Folge)");
}

void ForgetLogonFailures(const std::string& userId) {
  const std::string id = StoredUserId(userId);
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
