// Builders of FileStatus for the file, folder and path code of the platform layer:
// an errno number becomes a code and a text in one place. Not exported.
#pragma once

#include <string_view>

#include "platform/files/file_status.h"

namespace platform {

// The code an errno number stands for (ENOENT -> kNotFound, EAGAIN -> kLockRefused, ...).
FileCode FileCodeFromErrno(int sys_error);

// A failed system call: "<operation> <path>: <system text>".
FileStatus ErrnoStatus(int sys_error, std::string_view operation, std::string_view path);

// A refusal of the layer itself: "<operation> <path>: <reason>", no error number.
FileStatus LayerStatus(FileCode code, std::string_view operation, std::string_view path,
                       std::string_view reason);

}  // namespace platform
