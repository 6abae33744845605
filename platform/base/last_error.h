// The per-thread "last error" of the platform layer: every call of this layer that fails
// leaves the system's error number (an errno value) here, as Windows kept its last-error
// word per thread, and ErrorText gives the English text for such a number.
#pragma once

#include <string>

#include "platform/export.h"

namespace platform {

// The error number that the last failing call of this layer left on the calling thread;
// 0 when none failed yet. Successful calls leave it unchanged.
PLATFORM_API int LastError();
PLATFORM_API void SetLastError(int error);

// Records errno as the calling thread's last error and returns it. Only for this
// layer's sources, right after the failing call.
int SetLastErrorFromErrno();

// The English text of a system error number ("No such file or directory"); for an
// unknown number "Unknown error <n>". Independent of the process locale.
PLATFORM_API std::string ErrorText(int error);
// True when the system has a text of its own for the number.
PLATFORM_API bool HasErrorText(int error);

}  // namespace platform
