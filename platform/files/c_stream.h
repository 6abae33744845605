// C library streams (std::FILE) over files of the system, for the readers and writers that
// work line by line with fgets and fprintf (compiler sources and listings, text stores,
// configuration files). The open goes through the file seam (platform/files/file_system_calls.h),
// so a test's seam sees and can refuse it, and the stream is never inherited by a started
// program. The caller closes the stream with std::fclose.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// Opens the native path with an fopen mode ("r", "rb", "w", "wb", "a", "r+b", ...); null
// when the file cannot be opened or the mode is none of fopen's. A folder is refused.
[[nodiscard]] PLATFORM_API std::FILE* OpenNativeStream(const std::string& native_path, const char* mode);

// The same for a path of the system (Windows or Linux form), made native by NativePath
// (platform/files/native_path.h); null also when the path cannot be made native.
[[nodiscard]] PLATFORM_API std::FILE* OpenStream(std::string_view path, const char* mode);

}  // namespace platform
