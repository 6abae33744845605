// What the file functions report about a file beside its content: its last-write time as
// the system's local time value, and its Windows attribute bits. Internal to the engine.
#pragma once

#include <cstdint>

#include "Qvtcom/time/qvttime.h"
#include "platform/files/folder.h"

namespace qvtdb {

inline constexpr int kAttributeReadOnly = 1;
inline constexpr int kAttributeFolder = 16;
inline constexpr int kAttributeFile = 32;  // Windows' "archive" bit, set on every new file

// A file time (nanoseconds since 1970 UTC) as a local time value; kInvalidTime when the
// moment has no local calendar time.
tval FileTimeToLocalTime(std::int64_t nanoseconds);

// 16 for a folder, 32 for a file, plus 1 when nobody may write it.
int AttributesOf(const platform::FileInfo& info);

}  // namespace qvtdb
