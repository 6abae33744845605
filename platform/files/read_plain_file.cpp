// ReadPlainFile over File: opened as a plain file only, its size checked before the read,
// and the read itself bounded, since the file may grow while it is read.
#include "platform/files/read_plain_file.h"

#include "platform/files/file.h"
#include "platform/files/file_status_internal.h"

namespace platform {

FileStatus ReadPlainFile(std::string_view path, std::int64_t max_bytes, std::string* bytes) {
  bytes->clear();
  File file;
  if (FileStatus status = file.Open(path, OpenOptions{.plain_only = true}); !status.ok()) return status;
  std::int64_t size = 0;
  if (FileStatus status = file.Size(&size); !status.ok()) return status;
  const auto too_large = [&] {
    return LayerStatus(FileCode::kInvalidArgument, "read", path,
                       "larger than " + std::to_string(max_bytes) + " bytes");
  };
  if (size > max_bytes) return too_large();
  // One byte more than allowed shows a file that grew beyond the limit.
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t got = 0;
  if (FileStatus status = file.ReadAt(0, text.data(), text.size(), &got); !status.ok()) return status;
  if (static_cast<std::int64_t>(got) > max_bytes) return too_large();
  text.resize(got);
  *bytes = std::move(text);
  return FileStatus::Ok();
}

}  // namespace platform
