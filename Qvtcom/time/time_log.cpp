// The process's time log. Ticks are milliseconds of the monotonic clock (the wall-clock
// milliseconds the log always measured; the C library's clock() here counts processor
// time). The entries are kept in order and freed once they are written; the file name is
// a system path (platform/files/native_path.h).
#include "Qvtcom/time/time_log.h"

#include <charconv>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "platform/base/clock.h"
#include "platform/files/file.h"

namespace {

struct Entry {
  int64_t since_start;
  int64_t since_previous;
  std::string text;
};

struct TimeLog {
  std::mutex mu;
  std::optional<std::string> file_name;  // guarded by mu; set while a log runs
  std::string start_text;                // guarded by mu
  uint64_t start_ticks = 0;              // guarded by mu
  uint64_t last_ticks = 0;               // guarded by mu
  bool active = false;                   // guarded by mu
  std::vector<Entry> entries;            // guarded by mu
};

TimeLog& Log() {
  static TimeLog log;
  return log;
}

// value right-aligned in at least width characters, as "%8d" writes it.
void AppendPadded(std::string& out, int64_t value, size_t width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const size_t length = static_cast<size_t>(end - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, end);
}

// REQUIRES: log.mu held.
void EndLocked(TimeLog& log) {
  log.active = false;
  if (!log.file_name) return;
  platform::File file;
  platform::OpenOptions create;
  create.write = true;
  create.create = true;
  create.truncate = true;
  if (!file.Open(*log.file_name, create).ok()) return;
  std::string text = "Timelog started : " + log.start_text + "\n";
  for (const Entry& entry : log.entries) {
    AppendPadded(text, entry.since_start, 8);
    text += ' ';
    AppendPadded(text, entry.since_previous, 8);
    text += ' ';
    text += entry.text;
    text += '\n';
  }
  // Write errors go unreported, as the log promises; the entries are done with.
  (void)file.WriteAt(0, text.data(), text.size());
  (void)file.Close();
  log.entries.clear();
  log.file_name.reset();
}

}  // namespace

void StartLogTime(const char* file_name) {
  TimeLog& log = Log();
  const SString start = StringTime(GetSysTime(), "%d.%m.%Y %H:%M:%S");
  std::lock_guard<std::mutex> lock(log.mu);
  EndLocked(log);
  log.file_name = file_name == nullptr ? "" : file_name;
  log.start_text.assign(start.View());
  log.start_ticks = log.last_ticks = platform::TickCount64();
  log.active = true;
}

void LogTime(const char* text) {
  TimeLog& log = Log();
  std::lock_guard<std::mutex> lock(log.mu);
  if (!log.file_name || !log.active) return;
  const uint64_t now = platform::TickCount64();
  log.entries.push_back({static_cast<int64_t>(now - log.start_ticks),
                         static_cast<int64_t>(now - log.last_ticks), text == nullptr ? "" : text});
  log.last_ticks = now;
}

void PauseLogTime() {
  TimeLog& log = Log();
  std::lock_guard<std::mutex> lock(log.mu);
  log.active = false;
}

void ResumeLogTime() {
  TimeLog& log = Log();
  std::lock_guard<std::mutex> lock(log.mu);
  log.active = true;
}

void EndLogTime() {
  TimeLog& log = Log();
  std::lock_guard<std::mutex> lock(log.mu);
  EndLocked(log);
}
