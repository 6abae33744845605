// The real location of an existing path: absolute, with every symbolic link, "." and ".."
// resolved. A server that confines names to a folder compares real paths, so a link
// inside the folder that points out of it is seen for what it is.
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/files/file_status.h"

namespace platform {

// The real path of `path` (native form; it must exist). kNotFound when it does not.
[[nodiscard]] PLATFORM_API FileStatus RealPath(std::string_view path, std::string* real);

}  // namespace platform
