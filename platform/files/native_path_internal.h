// The path as NativePath makes it, before letter case is looked up: for an open that
// tries the path as written first and asks NativePath only when nothing is found there
// (a file that exists as written is what NativePath gives as well). Not exported.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/file_status.h"

namespace platform {

// As NativePath, without looking anything up on disk: every component as written.
FileStatus NativePathAsWritten(std::string_view path, std::string* native);

}  // namespace platform
