/*
 * Loads the phone book and finds entries in its text. ReadPhoneBookText does the file access; the
 * other two functions work only on the text passed in, so one read can serve several lookups.
 * FindPhoneBookEntry checks the name against PhoneBookEntryNames before fetching values, which
 * tells a missing section from one that merely lacks keys.
 */
#include "dialup_mail/phone_book.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Qvtcom/text/trim_split.h"
#include "platform/files/profile.h"
#include "platform/text/case_map.h"
#include "platform/text/ini_text.h"

namespace dvras {
namespace {

// A phone book is a few entries; anything far larger is not one.
constexpr std::streamoff kMaxPhoneBookBytes = 1 << 20;

bool SameEntryName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (platform::ToUpper1252(static_cast<unsigned char>(a[i])) !=
        platform::ToUpper1252(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadPhoneBookText() {
  const std::string folder = platform::ProfileFolder();
  if (folder.empty()) return std::nullopt;
  std::ifstream in(folder + "/Telefonbuch.ini", std::ios::binary);
  if (!in) return std::nullopt;
  // The end position gives the size before anything is read; a file of exactly 1 << 20 bytes is
  // still accepted.
  in.seekg(0, std::ios::end);
  if (in.tellg() > kMaxPhoneBookBytes) return std::nullopt;
  in.seekg(0);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

std::vector<std::string> PhoneBookEntryNames(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Trimming the carriage return lets files with Windows line ends work.
    std::string line(qvttext::Trim(std::string_view(text).substr(start, end - start), " \t\r"));
    if (line.size() >= 2 && line.front() == '[') {
      size_t close = line.find(']');
      // Text after the bracket is ignored: "[Buero] x" has close = 6 and yields the five
      // characters "Buero". "[]" is skipped, and a repeated section is listed again.
      if (close != std::string::npos && close > 1) names.push_back(line.substr(1, close - 1));
    }
    start = end + 1;
  }
  return names;
}

std::optional<PhoneBookEntry> FindPhoneBookEntry(const std::string& text, const std::string& name) {
  bool listed = false;
  for (const std::string& section : PhoneBookEntryNames(text)) {
    if (SameEntryName(section, name)) listed = true;
  }
  if (!listed) return std::nullopt;
  // A missing key and an empty value both come back as an empty string.
  auto value = [&](const char* key) { return platform::IniLookup(text, name, key).value_or(""); };
  PhoneBookEntry entry;
  // Keeps the caller's spelling, which may differ from the file's in letter case.
  entry.name = name;
  entry.connect_command = value("Verbinden");
  entry.hang_up_command = value("Trennen");
  entry.status_command = value("Status");
  entry.device_type = value("Geraetetyp");
  entry.device_name = value("Geraetename");
  const std::string limit = value("Zeitlimit");
  if (!limit.empty()) {
    // Parsing stops at the first non-digit, so "90s" gives 90 seconds. "abc" gives 0, and like
    // anything outside 1 to 3600 it leaves the default of 60 seconds.
    long seconds = std::strtol(limit.c_str(), nullptr, 10);
    if (seconds > 0 && seconds <= 3600) entry.time_limit = std::chrono::seconds(seconds);
  }
  return entry;
}

}  // namespace dvras
