// Confining the file opens of a thread to one folder tree: a server whose clients name
// files inside its data root opens every such file below that root, and no symbolic link
// on the way (nor one that the folder names have been swapped for since they were checked)
// leads it out. While an OpensBelow lives, each File::Open of its thread resolves the path
// from the root's own descriptor (openat2 with RESOLVE_BENEATH): a path that does not lie
// below the root, or a ".." or link on the way that would leave it, fails with
// kAccessDenied; a symbolic link as the last component is never followed. Scopes nest; OpensAnywhere lifts
// the confinement for the server's own files (a temporary file, say) while it lives.
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

class PLATFORM_API OpensBelow {
 public:
  // REQUIRES: root is the real path of an existing folder (no link in it).
  explicit OpensBelow(std::string_view root);
  ~OpensBelow();
  OpensBelow(const OpensBelow&) = delete;
  OpensBelow& operator=(const OpensBelow&) = delete;

 private:
  const void* previous_;
  std::string root_;
  int root_fd_;
  friend struct OpenConfinementAccess;
};

class PLATFORM_API OpensAnywhere {
 public:
  OpensAnywhere();
  ~OpensAnywhere();
  OpensAnywhere(const OpensAnywhere&) = delete;
  OpensAnywhere& operator=(const OpensAnywhere&) = delete;

 private:
  const void* previous_;
};

}  // namespace platform
