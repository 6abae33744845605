// The volume label of the file system a path lies on, as Windows names a disk: Linux
// lists labelled file systems as links in /dev/disk/by-label, named by the label.
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/files/file_status.h"

namespace platform {

// The label of the file system holding `path` (a system path that must exist), 1252;
// empty when the file system has none. kNotFound when the path does not exist.
[[nodiscard]] PLATFORM_API FileStatus VolumeLabel(std::string_view path, std::string* label);

// A label as a name in the folder of labels gives it: udev's "\xHH" escapes decoded, the
// UTF-8 name as 1252.
PLATFORM_API std::string DecodeVolumeLabel(std::string_view entry);

// The same with another folder of labels (tests).
[[nodiscard]] PLATFORM_API FileStatus VolumeLabelIn(std::string_view path, const std::string& label_folder,
                                                    std::string* label);

}  // namespace platform
