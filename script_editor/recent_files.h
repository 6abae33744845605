// The recent-file list of the "Datei" menu: the last four documents opened or saved,
// newest first, kept in the profile's section "Recent File List" as "File1" to "File4".
// A path already in the list moves to the front (names compared in any letter case).
// The section is the program's own (the designer's is "Recent File List").
// Qt-free; paths are native.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Profile;
class ProfileSnapshot;
}

namespace morvprog {

inline constexpr std::size_t kRecentFileCount = 4;
inline constexpr int kCmdRecentFile1 = 57616;  // and the three after it

class RecentFiles {
 public:
  // The list of one program, in its own profile section.
  explicit RecentFiles(std::string section = "Recent File List") : section_(std::move(section)) {}
  // The four entries from one read of the profile's file.
  void Load(const platform::Profile& profile);
  void Load(const platform::ProfileSnapshot& profile);
  // Writes the list; a profile that cannot be written keeps the old one.
  void Save(const platform::Profile& profile) const;
  // A relative path is taken from the current folder, so a file named two ways is
  // listed once.
  void Add(const std::string& path);
  void Remove(const std::string& path);
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::string section_;
  std::vector<std::string> paths_;
};

}  // namespace morvprog
