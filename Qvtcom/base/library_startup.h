// What loading the base library sets up in a process: the machine-wide instance
// counter, the per-process attachment count and the script include folder.
//
// The instance counter lives in the shared-memory object "qvtcom" of the platform's
// SharedCounter (per user); the environment variable QVT_INSTANCE_COUNTER names another
// object, so that tests and parallel installations count apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Qvtcom/export.h"

// Attachments of the library in this process (1 while it is loaded).
extern QVTCOM_API int32_t QVTComRefCount;

// The script include folder, ending with "\\" unless empty: the environment variable
// "SINCLUDE" or "C:\\K52\\Version\\SInclude\\". Set while the library is loaded.
extern QVTCOM_API char* IncludePath;

// The number of processes of the machine (of this user) that have the library loaded.
QVTCOM_API int32_t GetInstanceCount();

namespace qvtcom {

inline constexpr const char* kDefaultIncludePath = "C:\\K52\\Version\\SInclude\\";

// The include folder for a value of "SINCLUDE" (nullopt when it is not set): the value
// or the default, with "\\" appended to a text that does not end with one.
QVTCOM_API std::string IncludePathFor(const std::optional<std::string>& sinclude);

}  // namespace qvtcom
