// The one open of a file that a user, a document or a configuration names (a document, a
// description, a project file, a list, a script's source or program): only a plain file,
// so that a name of a device ("/dev/zero"), a fifo or a folder can neither block the
// opener nor fill its memory, read bounded by what the file's format can hold, and a
// German sentence naming the file when that fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/files/file.h"
#include "platform/files/file_status.h"

namespace platform {

// Opens `path` (a system path) as File::Open does with `options`, but only as a plain file
// (options.plain_only holds whatever the caller set): a device, fifo, socket or folder is
// kAccessDenied at once, a fifo without a writer included. A file longer than max_bytes
// (when not negative) is kInvalidArgument ("larger than ... bytes") and stays closed.
[[nodiscard]] PLATFORM_API FileStatus OpenPlainFile(std::string_view path, OpenOptions options,
                                                    File* file, std::int64_t max_bytes = -1);

// Reads the whole file at `path` into *bytes, opened by OpenPlainFile. A file longer than
// max_bytes, also one that grows beyond it while it is read, is kInvalidArgument and
// nothing of it is kept. Other failures as File::Open and ReadAt.
[[nodiscard]] PLATFORM_API FileStatus ReadPlainFile(std::string_view path, std::int64_t max_bytes,
                                                    std::string* bytes);

// A file name as a message shows it: the path the system opens ("../NEU.TXT" for
// "..\\NEU.TXT", "/opt/qvt/QVTCONF" for "C:\\QVT\\QVTCONF" with C: mapped there), in 1252
// like every text of a message; the name as given when it cannot be made native.
PLATFORM_API std::string ShownFileName(std::string_view path);

// Whether `status` is the refusal of a name that is no plain file (a fifo, a device, a
// socket or a folder), whose reason only PlainFileMessage says.
PLATFORM_API bool IsNoPlainFile(const FileStatus& status);

// What a user reads when OpenPlainFile or ReadPlainFile of `path` failed with `status`: a
// German sentence in code page 1252 that names the file as the system opens it and says
// why ("... ist keine Datei, sondern ein Fifo", "... nicht gefunden", "... ist gr\xF6\xDF"
// "er als 1048576 Bytes"). max_bytes is the limit the read had, for the size's sentence.
PLATFORM_API std::string PlainFileMessage(const FileStatus& status, std::string_view path,
                                          std::int64_t max_bytes = -1);

}  // namespace platform
