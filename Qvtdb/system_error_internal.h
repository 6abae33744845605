// How a failed platform call reaches the engine's errors: the system's text that ends a
// file-handle error text, and the thread's last error number that QVTError records and
// scripts read. Internal to the engine library.
#pragma once

#include <string>

#include "platform/files/file_status.h"

namespace qvtdb {

// The system's text for the failure (at most 255 characters); for a refusal of the
// platform layer itself (share mode, foreign lock) a plain English sentence; "" when ok.
std::string SystemTextOf(const platform::FileStatus& status);

// Records the failure's system error number as the calling thread's last error; a
// refusal without a number leaves the last error as it is.
void NoteLastError(const platform::FileStatus& status);

// What the script-callable file functions return for a platform call: 1 when it
// succeeded, else 0 with the failure noted as the thread's last error.
inline int SystemResult(const platform::FileStatus& status) {
  NoteLastError(status);
  return status.ok() ? 1 : 0;
}

}  // namespace qvtdb
