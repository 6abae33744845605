// NativePath and the drive map. The map is parsed once from QVT_DRIVES (or set by
// SetDriveMap) and guarded by one mutex; resolution itself touches only the file system.
//
// Resolving letter case costs one lstat of the whole path when it exists as written (the
// usual case once an installation is set up); otherwise the longest leading part that
// exists is looked for from the end (usually the folder: one more lstat), and each
// component behind it costs a folder listing, or an lstat when it exists as written. Names are compared in 1252: an entry on
// disk whose UTF-8 name has no 1252 form can never match.
#include "platform/files/native_path.h"

#include "platform/text/char_class_internal.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/base/text_or_empty.h"
#include "platform/files/file_status_internal.h"
#include "platform/files/name_coding_internal.h"
#include "platform/files/native_path_internal.h"
#include "platform/text/case_map.h"

namespace platform {
namespace {

struct DriveEntry {
  std::string key;     // "C" or "//SERVER/SHARE", upper case, 1252
  std::string target;  // native folder without trailing slash ("/" stays "/")
};

struct DriveMap {
  bool loaded = false;
  std::vector<DriveEntry> entries;
  FileStatus error;  // why the last setting was refused; drive paths report it
};

std::mutex& MapMutex() {
  static std::mutex mutex;
  return mutex;
}

DriveMap& Map() {  // guarded by MapMutex()
  static DriveMap map;
  return map;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Upper(char c) { return static_cast<char>(ToUpper1252(static_cast<unsigned char>(c))); }

// "\\server\share" in any slashes and case -> "//SERVER/SHARE"; empty when not of that form.
std::string ShareKey(std::string_view text) {
  if (text.size() < 5 || !IsSeparator(text[0]) || !IsSeparator(text[1])) return {};
  std::string key = "//";
  int parts = 0;
  std::size_t i = 2;
  while (i < text.size() && parts < 2) {
    std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (i == start) return {};
    for (std::size_t k = start; k < i; ++k) key.push_back(Upper(text[k]));
    ++parts;
    if (parts == 1) {
      if (i == text.size()) return {};
      key.push_back('/');
      ++i;
    }
  }
  return parts == 2 ? key : std::string();
}

FileStatus BadEntry(std::string_view entry) {
  return LayerStatus(FileCode::kBadPath, "drive map entry", entry,
                     "not of the form C=/absolute/folder or \\\\server\\share=/absolute/folder");
}

FileStatus ParseDriveMap(std::string_view setting, std::vector<DriveEntry>* entries) {
  entries->clear();
  while (!setting.empty()) {
    std::size_t end = setting.find(';');
    std::string_view entry = setting.substr(0, end);
    setting = end == std::string_view::npos ? std::string_view() : setting.substr(end + 1);
    if (entry.empty()) continue;
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) return BadEntry(entry);
    std::string_view key = entry.substr(0, eq);
    std::string target(entry.substr(eq + 1));
    if (target.empty() || target[0] != '/') return BadEntry(entry);
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    DriveEntry parsed;
    if ((key.size() == 1 || (key.size() == 2 && key[1] == ':')) && IsAsciiLetter(key[0])) {
      parsed.key = std::string(1, Upper(key[0]));
    } else {
      parsed.key = ShareKey(key);
      if (parsed.key.empty() || parsed.key.size() != key.size()) return BadEntry(entry);
    }
    parsed.target = std::move(target);
    entries->push_back(std::move(parsed));
  }
  return FileStatus::Ok();
}

FileStatus InstallMap(std::string_view setting) {  // REQUIRES: MapMutex() held
  DriveMap& map = Map();
  map.loaded = true;
  map.error = ParseDriveMap(setting, &map.entries);
  if (!map.error.ok()) map.entries.clear();
  return map.error;
}

void LoadFromEnvironmentLocked() {
  const char* value = std::getenv("QVT_DRIVES");
  (void)InstallMap(platform::TextOrEmpty(value));  // a bad entry is kept in map.error and reported
}

// Finds the native folder for `key`; on failure a status that names `path`.
FileStatus LookUpDrive(const std::string& key, std::string_view path, std::string* target) {
  std::lock_guard<std::mutex> lock(MapMutex());
  DriveMap& map = Map();
  if (!map.loaded) LoadFromEnvironmentLocked();
  for (const DriveEntry& entry : map.entries) {
    if (entry.key == key) {
      *target = entry.target;
      return FileStatus::Ok();
    }
  }
  if (!map.error.ok()) return LayerStatus(FileCode::kBadPath, "path", path, map.error.text());
  std::string reason = key.size() == 1 ? "drive " + key + ": is not mapped in QVT_DRIVES"
                                       : "network share " + key + " is not mapped in QVT_DRIVES";
  return LayerStatus(FileCode::kBadPath, "path", path, reason);
}

std::string Join(const std::string& base, std::string_view name) {
  if (base.empty()) return std::string(name);
  std::string joined = base;
  if (joined.back() != '/') joined.push_back('/');
  joined += name;
  return joined;
}

bool ExistsAsWritten(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name1252` without regard to letter case
// (first in byte order when several do); empty when none does.
std::string FindIgnoringCase(const std::string& folder, std::string_view name1252) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::vector<std::string> matches;
  std::string entry1252;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view entry_name(entry->d_name);
    if (entry_name == "." || entry_name == "..") continue;
    if (NameFromUtf8(entry_name, &entry1252) && NamesEqualIgnoringCase(entry1252, name1252))
      matches.emplace_back(entry_name);
  }
  ::closedir(dir);
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

// A path taken apart: the native folder it starts from (empty: the current one), its
// components (1252) and whether it ends in a separator.
struct PathParts {
  std::string root;
  std::vector<std::string_view> components;
  bool trailing_separator = false;
};

// The root and the first `count` components joined as they are written.
std::string JoinedAsWritten(const PathParts& parts, std::size_t count) {
  std::string joined = parts.root;
  for (std::size_t i = 0; i < count; ++i) joined = Join(joined, NameToUtf8(parts.components[i]));
  return joined;
}

std::string WithTrailingSeparator(std::string native, const PathParts& parts) {
  if (parts.trailing_separator && !native.empty() && native.back() != '/') native += '/';
  return native;
}

// Joins the components onto the root, replacing each missing one by its match in letter
// case.
std::string Resolve(const PathParts& parts) {
  const std::vector<std::string_view>& components = parts.components;
  std::string as_written = JoinedAsWritten(parts, components.size());
  if (as_written.empty() || ExistsAsWritten(as_written))
    return WithTrailingSeparator(std::move(as_written), parts);

  // The longest leading part that exists as written: every shorter one exists as well (the
  // system walked through it), so the walk by letter case starts behind it. Usually the
  // folder exists and only the last name is looked for, at one question for the folder
  // however deep it lies.
  std::size_t existing = components.empty() ? 0 : components.size() - 1;
  std::string current = JoinedAsWritten(parts, existing);
  while (existing > 0 && !ExistsAsWritten(current)) {
    --existing;
    current = JoinedAsWritten(parts, existing);
  }
  bool resolving = true;
  for (std::size_t i = existing; i < components.size(); ++i) {
    const std::string_view component = components[i];
    std::string written = Join(current, NameToUtf8(component));
    // The component right behind the existing part is known to be missing as written.
    if (!resolving || component == "." || component == ".." ||
        (i != existing && ExistsAsWritten(written))) {
      current = std::move(written);
      continue;
    }
    std::string match = FindIgnoringCase(current, component);
    if (match.empty()) {
      current = std::move(written);
      resolving = false;  // nothing below a missing folder can exist
    } else {
      current = Join(current, match);
    }
  }
  return WithTrailingSeparator(std::move(current), parts);
}

// Takes `path` apart: the drive or share looked up, separators of either kind.
FileStatus Split(std::string_view path, PathParts* parts) {
  if (path.empty()) return LayerStatus(FileCode::kBadPath, "path", "\"\"", "empty path");
  if (path.find('\0') != std::string_view::npos)
    return LayerStatus(FileCode::kBadPath, "path", path, "contains a zero byte");

  std::string& root = parts->root;
  std::string_view rest = path;
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    FileStatus status = LookUpDrive(std::string(1, Upper(path[0])), path, &root);
    if (!status.ok()) return status;
    rest = path.substr(2);
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // A share: "\\server\share" is the key, the rest lies below its folder.
    std::size_t end = 2;
    for (int separators = 0; end < path.size(); ++end) {
      if (IsSeparator(path[end]) && ++separators == 2) break;
    }
    std::string key = ShareKey(path.substr(0, end));
    if (key.empty())
      return LayerStatus(FileCode::kBadPath, "path", path, "incomplete network share name");
    FileStatus status = LookUpDrive(key, path, &root);
    if (!status.ok()) return status;
    rest = path.substr(end);
  } else if (IsSeparator(path[0])) {
    root.push_back('/');  // not = "/": g++ 12 warns falsely (-Wrestrict) under ASan
  }

  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSeparator(rest[i])) ++i;
    std::size_t start = i;
    while (i < rest.size() && !IsSeparator(rest[i])) ++i;
    if (i > start) parts->components.push_back(rest.substr(start, i - start));
  }
  parts->trailing_separator = !rest.empty() && IsSeparator(rest.back());
  return FileStatus::Ok();
}

}  // namespace

FileStatus NativePath(std::string_view path, std::string* native) {
  PathParts parts;
  FileStatus status = Split(path, &parts);
  if (!status.ok()) return status;
  *native = Resolve(parts);
  return FileStatus::Ok();
}

FileStatus NativePathAsWritten(std::string_view path, std::string* native) {
  PathParts parts;
  FileStatus status = Split(path, &parts);
  if (!status.ok()) return status;
  *native = WithTrailingSeparator(JoinedAsWritten(parts, parts.components.size()), parts);
  return FileStatus::Ok();
}

FileStatus SetDriveMap(std::string_view setting) {
  std::lock_guard<std::mutex> lock(MapMutex());
  return InstallMap(setting);
}

FileStatus LoadDriveMapFromEnvironment() {
  std::lock_guard<std::mutex> lock(MapMutex());
  LoadFromEnvironmentLocked();
  return Map().error;
}

}  // namespace platform
