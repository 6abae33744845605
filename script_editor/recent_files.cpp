/*
 * Keeps a short list of paths, newest first, between the profile and the menu. Load replaces the
 * list, Add and Remove change it in memory only, and nothing reaches the profile until Save is
 * called.
 */
#include "script_editor/recent_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/files/profile.h"
#include "platform/text/case_map.h"

namespace morvprog {
namespace {

std::string EntryName(std::size_t index) { return "File" + std::to_string(index + 1); }

bool SamePath(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return platform::ToUpper1252(static_cast<unsigned char>(x)) ==
                  platform::ToUpper1252(static_cast<unsigned char>(y));
         });
}

}  // namespace

void RecentFiles::Load(const platform::Profile& profile) { Load(platform::ProfileSnapshot(profile)); }

void RecentFiles::Load(const platform::ProfileSnapshot& profile) {
  paths_.clear();
  for (std::size_t i = 0; i < kRecentFileCount; ++i) {
    // Empty entries are skipped and the rest close up: with only File1 and File3 set, the list has
    // two paths.
    std::string path = profile.GetString(section_, EntryName(i), "");
    if (!path.empty()) paths_.push_back(std::move(path));
  }
}

void RecentFiles::Save(const platform::Profile& profile) const {
  // Writes all four entries; with two paths, File3 and File4 become empty, or removed paths would
  // return at the next Load.
  for (std::size_t i = 0; i < kRecentFileCount; ++i)
    (void)profile.WriteString(section_, EntryName(i), i < paths_.size() ? paths_[i] : std::string());
}

void RecentFiles::Add(const std::string& given) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(given, error);
  const std::string path = error || given.empty() ? given : absolute.lexically_normal().string();
  // Removing before inserting moves a known path to the front instead of listing it twice.
  Remove(path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > kRecentFileCount) paths_.resize(kRecentFileCount);
}

void RecentFiles::Remove(const std::string& path) {
  std::erase_if(paths_, [&](const std::string& kept) { return SamePath(kept, path); });
}

}  // namespace morvprog
