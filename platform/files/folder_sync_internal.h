// The folder sync after a name was made or changed, shared by the file operations and the
// replacements of platform/files/replace_file.h. Not exported.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/file_status.h"

namespace platform {

// fsync of the folder that holds `native`: a name made or changed there survives a power
// cut only after it. A failure names `path`.
FileStatus SyncFolderOf(const std::string& native, std::string_view path);

}  // namespace platform
