// Path confinement: the client's text is split into components, "." and empty ones are
// dropped and ".." refused; the result, made native (with its case-blind matching), must
// have a real path inside the root for its deepest existing folder.
#include "table_server/path_confinement.h"

#include <vector>

#include "platform/files/native_path.h"
#include "platform/files/real_path.h"

namespace tblserver {

PathConfinement::PathConfinement(const std::string& root) {
  if (!platform::RealPath(root, &root_).ok()) root_ = root;
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

bool PathConfinement::InsideRoot(const std::string& real) const {
  if (real == root_) return true;
  const std::string prefix = root_ == "/" ? root_ : root_ + "/";
  return real.compare(0, prefix.size(), prefix) == 0;
}

bool PathConfinement::Folder(const std::string& clientPath, std::string* native,
                             std::string* why) const {
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i <= clientPath.size(); ++i) {
    const char c = i < clientPath.size() ? clientPath[i] : '/';
    if (c == ':' || c == 0) {
      *why = "no drive letters";
      return false;
    }
    if (c != '/' && c != '\\') {
      part.push_back(c);
      continue;
    }
    if (part == "..") {
      *why = "no \"..\"";
      return false;
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  }
  std::string path = root_;
  for (const std::string& p : parts) path += "/" + p;
  std::string matched;
  if (!platform::NativePath(path, &matched).ok()) {
    *why = "no such folder";
    return false;
  }
  // The deepest folder of the path that exists must really lie inside the root.
  std::string probe = matched;
  for (;;) {
    std::string real;
    if (platform::RealPath(probe, &real).ok()) {
      if (!InsideRoot(real)) {
        *why = "outside the data root";
        return false;
      }
      break;
    }
    const auto slash = probe.find_last_of('/');
    if (slash == std::string::npos || slash == 0) break;
    probe.resize(slash);
  }
  *native = matched + "/";
  return true;
}

bool PathConfinement::IsTableName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace tblserver
