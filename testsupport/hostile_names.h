// What a hostile user puts where a program reads a file by a name it is given: a fifo
// (an open would wait for a writer), a link to /dev/zero (a read without end), a folder,
// and a link to a fifo outside. Each case makes its thing at a path and removes it again.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct HostileName {
  const char* what;
  void (*plant)(const std::string& path);
};

inline const std::vector<HostileName>& HostileNames() {
  static const std::vector<HostileName> names = {
      {"a fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
      {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"a link to a fifo outside",
       [](const std::string& path) {
         const std::string fifo = path + ".rohr-draussen";
         ::mkfifo(fifo.c_str(), 0600);
         std::filesystem::create_symlink(fifo, path);
       }},
  };
  return names;
}

// Removes what a case planted (and the file that was there before).
inline void RemoveHostileName(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  std::filesystem::remove(path + ".rohr-draussen", ignored);
}

}  // namespace testsupport
