// What a native name (a path as the system takes it, UTF-8) stands for, looked at without
// following a symbolic link at its end, and new files made under a fresh native name.
// For names that come from Qt, the system's temporary folder or a native setting, where
// the system paths of platform/files/folder.h (1252) do not apply.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

#include "platform/export.h"

namespace platform {

enum class NativeKind { kMissing, kPlainFile, kFolder, kOther };  // kOther: a link, device, ...

struct NativeNameFacts {
  NativeKind kind = NativeKind::kMissing;
  uid_t owner = 0;
  bool others_may_write = false;  // the group or others have write permission
};

PLATFORM_API NativeNameFacts LookAtNativeName(const std::string& native_path);

// True when something (a file, folder or link) has the name.
PLATFORM_API bool NativeNameExists(const std::string& native_path);

// True for a plain file this process may run.
PLATFORM_API bool IsRunnableFile(const std::string& native_path);

// Makes a new empty file, never through an existing name or link, from `*native_pattern`
// whose six characters before its last `suffix_length` are "XXXXXX"; they are replaced
// by the name made. The file is open for reading and writing ("w+b"); nullptr (and the
// pattern unchanged in meaning) when no file could be made.
PLATFORM_API std::FILE* OpenNewNativeFile(std::string* native_pattern, int suffix_length = 0);

}  // namespace platform
