/*
 * Looks up native paths with direct system calls and makes new files; nothing is cached, so an
 * answer may be outdated once given.
 */
#include "platform/files/native_name.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

NativeNameFacts LookAtNativeName(const std::string& native_path) {
  NativeNameFacts facts;
  struct stat status {};
  // Any lstat failure leaves the defaults, so kMissing also covers a path that may not be
  // searched.
  if (::lstat(native_path.c_str(), &status) != 0) return facts;
  facts.kind = S_ISREG(status.st_mode)   ? NativeKind::kPlainFile
               : S_ISDIR(status.st_mode) ? NativeKind::kFolder
                                         : NativeKind::kOther;
  facts.owner = status.st_uid;
  facts.others_may_write = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return facts;
}

bool NativeNameExists(const std::string& native_path) { return ::access(native_path.c_str(), F_OK) == 0; }

bool IsRunnableFile(const std::string& native_path) {
  struct stat status {};
  return ::stat(native_path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(native_path.c_str(), X_OK) == 0;
}

std::FILE* OpenNewNativeFile(std::string* native_pattern, int suffix_length) {
  const int fd = ::mkstemps(native_pattern->data(), suffix_length);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "w+b");
  // mkstemps has already created the file, so a failed fdopen has to close the descriptor and
  // delete the name.
  if (file == nullptr) {
    ::close(fd);
    ::unlink(native_pattern->c_str());
  }
  return file;
}

}  // namespace platform
