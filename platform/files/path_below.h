// Whether a path that outside data names (an update list, an archive member) stays inside
// a folder: a relative name without a drive letter and without "..", whose place does not
// lead out through a symbolic link. Paths are system paths (1252, '\' or '/').
#pragma once

#include <string_view>

#include "platform/export.h"

namespace platform {

// Lexical: not empty, not absolute ('\' or '/' first), no ':' (drive letters, streams),
// no component "..", and at least one component that is neither empty nor ".".
PLATFORM_API bool IsPlainRelativePath(std::string_view path);

// IsPlainRelativePath, and the real place of folder + path (of its longest existing
// part, symbolic links followed) lies inside the real folder. False when the folder
// itself does not exist.
PLATFORM_API bool StaysBelow(std::string_view folder, std::string_view path);

}  // namespace platform
