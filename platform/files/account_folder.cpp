/*
 * Makes a folder below the profile folder and gives out its path only when a check afterwards
 * finds a real directory, owned by the effective user, without group or other bits; otherwise the
 * path is empty.
 */
#include "platform/files/account_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/profile.h"

namespace platform {
namespace {

bool OwnPrivateFolder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// EEXIST also comes back for a file or link of that name, so success here does not prove a folder;
// OwnPrivateFolder settles that.
bool MakeFolder(const std::string& path, mode_t mode) { return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST; }

}  // namespace

std::string AccountFolder(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return {};
  const std::string profile = ProfileFolder();
  if (profile.empty()) return {};
  // The profile folder itself may be readable by others; the folder below it is not.
  const std::size_t slash = profile.rfind('/');
  if (slash != std::string::npos && slash > 0) (void)MakeFolder(profile.substr(0, slash), 0700);
  (void)MakeFolder(profile, 0700);
  const std::string folder = profile + "/" + std::string(name);
  if (!MakeFolder(folder, 0700) || !OwnPrivateFolder(folder)) return {};
  return folder;
}

}  // namespace platform
