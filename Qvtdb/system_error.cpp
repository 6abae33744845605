// The system's text and last error number of failed platform calls (see the header).
// Windows ended these texts with the message of FormatMessage; here the platform layer's
// English strerror texts take their place, and its own refusals, which carry no system
// number, get a sentence that says what Windows would have said.
#include "Qvtdb/system_error_internal.h"
#include "platform/base/last_error.h"

namespace qvtdb {
namespace {

constexpr std::size_t kMaxSystemText = 255;

}  // namespace

std::string SystemTextOf(const platform::FileStatus& status) {
  using platform::FileCode;
  std::string text;
  switch (status.code()) {
    case FileCode::kOk: return text;
    case FileCode::kLocksUnsupported:
      text = "the file system offers no byte-range locks for this file";
      if (status.sys_error() != 0)
        text += " (" + platform::SystemErrorText(status.sys_error()) + ")";
      break;
    case FileCode::kShareRefused: text = "the file is in use by another open file"; break;
    case FileCode::kLockRefused: text = "another open file has locked a portion of the file"; break;
    default:
      text = status.sys_error() != 0 ? platform::SystemErrorText(status.sys_error())
                                     : std::string(platform::FileCodeName(status.code()));
      break;
  }
  if (text.size() > kMaxSystemText) text.resize(kMaxSystemText);
  return text;
}

void NoteLastError(const platform::FileStatus& status) {
  if (status.sys_error() == 0) return;
  platform::SetLastError(status.sys_error());
}

}  // namespace qvtdb
