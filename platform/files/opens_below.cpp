// OpensBelow over openat2(2). The thread's scope is a pointer to the innermost OpensBelow
// (or a marker for OpensAnywhere). The path is made absolute and must start with the root;
// the rest is resolved from the root's descriptor with RESOLVE_BENEATH (links that stay
// below the root are followed, absolute ones and those that leave it fail with EXDEV) and
// O_NOFOLLOW for the last component. Where the system has no openat2 (ENOSYS: an old
// kernel, or a filter that refuses the call) each folder is opened in turn with
// O_NOFOLLOW instead, which refuses every link on the way.
#include "platform/files/opens_below.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/files/opens_below_internal.h"

namespace platform {

namespace {

thread_local const void* tls_open_scope = nullptr;
// How often an open raced by a rename below the root is tried.
constexpr int kOpenRetries = 8;
// The scope marker of OpensAnywhere: no OpensBelow lives at this address.
const char kOpensAnywhereMarker = 0;

// The component-wise walk: every folder and the file itself opened without following a link.
int OpenBelowByWalk(int rootFd, const std::string& relative, int flags, unsigned mode) {
  int folder = ::dup(rootFd);
  if (folder < 0) return -errno;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = relative.find('/', start);
    const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos
                                                                               : slash - start);
    if (part == "..") {
      ::close(folder);
      return -EXDEV;
    }
    if (slash == std::string::npos) {
      const int fd = ::openat(folder, part.empty() ? "." : part.c_str(), flags | O_NOFOLLOW,
                              mode);
      const int error = errno;
      ::close(folder);
      return fd >= 0 ? fd : -error;
    }
    if (!part.empty() && part != ".") {
      const int next =
          ::openat(folder, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const int error = errno;
      ::close(folder);
      if (next < 0) return -error;
      folder = next;
    }
    start = slash + 1;
  }
}

}  // namespace

struct OpenConfinementAccess {
  static const OpensBelow* Current() {
    return tls_open_scope == &kOpensAnywhereMarker ? nullptr
                                                   : static_cast<const OpensBelow*>(tls_open_scope);
  }
  static const std::string& Root(const OpensBelow& scope) { return scope.root_; }
  static int RootFd(const OpensBelow& scope) { return scope.root_fd_; }
};

OpensBelow::OpensBelow(std::string_view root)
    : previous_(tls_open_scope),
      root_(root),
      root_fd_(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  tls_open_scope = this;
}

OpensBelow::~OpensBelow() {
  tls_open_scope = previous_;
  if (root_fd_ >= 0) ::close(root_fd_);
}

OpensAnywhere::OpensAnywhere() : previous_(tls_open_scope) {
  tls_open_scope = &kOpensAnywhereMarker;
}

OpensAnywhere::~OpensAnywhere() { tls_open_scope = previous_; }

bool OpensConfined() { return OpenConfinementAccess::Current() != nullptr; }

int OpenBelowRoot(const std::string& native, int flags, unsigned mode) {
  const OpensBelow& scope = *OpenConfinementAccess::Current();
  const std::string& root = OpenConfinementAccess::Root(scope);
  const int rootFd = OpenConfinementAccess::RootFd(scope);
  if (rootFd < 0) return -ENOENT;
  std::string path = native;
  if (path.empty() || path[0] != '/') {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr) return -errno;
    path = std::string(here) + "/" + path;
  }
  const std::string prefix = root == "/" ? root : root + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return -EACCES;
  const std::string relative = path.substr(prefix.size());
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_NOFOLLOW);
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int tries = 0; tries < kOpenRetries; ++tries) {
    const long fd = ::syscall(SYS_openat2, rootFd, relative.empty() ? "." : relative.c_str(),
                              &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == EINTR || errno == EAGAIN) continue;  // a rename raced the lookup
    if (errno == ENOSYS || errno == EPERM) break;
    return errno == EXDEV ? -EACCES : -errno;
  }
  const int fd = OpenBelowByWalk(rootFd, relative, flags, mode);
  return fd == -EXDEV ? -EACCES : fd;
}

}  // namespace platform
