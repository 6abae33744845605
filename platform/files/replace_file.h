// Puts a file in the place of another in one step, so that the place never stands empty:
// after a failure the old file is still there. Paths are system paths.
#pragma once

#include <string_view>

#include "platform/export.h"
#include "platform/files/file_status.h"

namespace platform {

// Moves `source` onto `target`, replacing a target file (a symbolic link there is
// replaced, not followed). Within one file system this is one rename; across file
// systems the source is copied to a new name beside the target, written to the disk,
// renamed onto the target and then deleted. A read-only target is not replaced
// (kAccessDenied), as Windows refuses to delete it; nor is a folder.
[[nodiscard]] PLATFORM_API FileStatus ReplaceFile(std::string_view source, std::string_view target);

}  // namespace platform
