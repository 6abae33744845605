// The lexical check splits at both separators; the real check resolves the longest part of
// the path that exists, since a new file's name does not exist yet but the folders it
// would be made in may be links.
#include "platform/files/path_below.h"

#include <sys/stat.h>

#include <string>

#include "platform/files/native_path.h"
#include "platform/files/real_path.h"

namespace platform {
namespace {

bool IsPathBelowSeparator(char c) { return c == '\\' || c == '/'; }

// The real path of the longest existing prefix of `native` (whole components).
bool RealOfExistingPart(std::string native, std::string* real) {
  while (!native.empty()) {
    const FileStatus status = RealPath(native, real);
    if (status.ok()) return true;
    if (status.code() != FileCode::kNotFound) return false;
    struct stat entry {};
    if (::lstat(native.c_str(), &entry) == 0) return false;  // a link to nowhere
    const std::size_t slash = native.find_last_of('/');
    if (slash == std::string::npos) return false;
    native.resize(slash);
  }
  return false;
}

bool IsInside(const std::string& real, const std::string& folder) {
  if (real == folder) return true;
  if (folder == "/") return true;
  return real.size() > folder.size() && real.compare(0, folder.size(), folder) == 0 &&
         real[folder.size()] == '/';
}

}  // namespace

bool IsPlainRelativePath(std::string_view path) {
  if (path.empty() || IsPathBelowSeparator(path.front())) return false;
  if (path.find(':') != std::string_view::npos) return false;
  if (path.find('\0') != std::string_view::npos) return false;
  bool named = false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsPathBelowSeparator(path[end])) ++end;
    const std::string_view component = path.substr(start, end - start);
    if (component == "..") return false;
    if (!component.empty() && component != ".") named = true;
    start = end + 1;
  }
  return named;
}

bool StaysBelow(std::string_view folder, std::string_view path) {
  if (!IsPlainRelativePath(path)) return false;
  std::string nativeFolder;
  std::string realFolder;
  if (!NativePath(folder, &nativeFolder).ok() || !RealPath(nativeFolder, &realFolder).ok())
    return false;
  std::string joined(folder);
  if (!joined.empty() && !IsPathBelowSeparator(joined.back())) joined += '\\';
  joined.append(path);
  std::string native;
  if (!NativePath(joined, &native).ok()) return false;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  std::string real;
  return RealOfExistingPart(native, &real) && IsInside(real, realFolder);
}

}  // namespace platform
