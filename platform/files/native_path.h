// The one path function: documents, scripts and tables carry Windows-style paths
// ("C:\QVT\DATEN\QVT1AA00.REL", "..\formular\", any letter case) in code page 1252;
// NativePath turns such a path into the UTF-8 path Linux opens. Every file and folder
// function of the platform layer calls it, so callers hand those functions the system's
// paths as they stand. Thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/files/file_status.h"

namespace platform {

// Makes `path` (1252 bytes, Windows or Linux form) native:
// - a backslash becomes a slash; repeated separators become one;
// - "X:" is looked up in the drive map (letter case ignored); the rest of the path is
//   taken from that folder ("C:foo" counts as "C:\foo", there is no per-drive current
//   folder); an unmapped drive is kBadPath with a text naming the path;
// - "\\server\share\..." must be mapped as a whole in the drive map, else kBadPath;
// - a relative path stays relative to the current folder, "/..." stays absolute;
// - each component that does not exist as written is replaced by the one entry of its
//   folder that matches it without regard to letter case (1252 letters); when several
//   match, the first in byte order of the UTF-8 names wins. The first component found in
//   neither form and all after it are kept as written, so a new file gets the name as
//   written. A trailing separator is kept.
[[nodiscard]] PLATFORM_API FileStatus NativePath(std::string_view path, std::string* native);

// Replaces the drive map. `setting` has the form of QVT_DRIVES:
// entries "KEY=/absolute/folder" separated by ';', KEY a drive letter ("C" or "C:") or a
// share "\\server\share". On a bad entry the map becomes empty, remembers the error (drive
// paths then fail with its text) and the error is returned.
[[nodiscard]] PLATFORM_API FileStatus SetDriveMap(std::string_view setting);

// Reads the environment variable QVT_DRIVES into the drive map (unset: an empty map).
// NativePath does this by itself at its first use.
[[nodiscard]] PLATFORM_API FileStatus LoadDriveMapFromEnvironment();

}  // namespace platform
