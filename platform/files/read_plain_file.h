// Reading a whole file that outside data names (a description, a project file, a list):
// bounded in size, and only a plain file, so that a name of a device ("/dev/zero") or a
// fifo can neither fill the memory nor block the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/files/file_status.h"

namespace platform {

// Reads the whole file at `path` (a system path) into *bytes. A device, fifo, socket or
// folder is kAccessDenied; a file longer than max_bytes is kInvalidArgument ("larger
// than ... bytes") and nothing of it is kept. Other failures as File::Open and ReadAt.
[[nodiscard]] PLATFORM_API FileStatus ReadPlainFile(std::string_view path, std::int64_t max_bytes,
                                                    std::string* bytes);

}  // namespace platform
