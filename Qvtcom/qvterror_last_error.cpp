// Stand-in per-thread last error number (see the header).
#include "Qvtcom/qvterror_last_error.h"

namespace qvtcom {
namespace {
thread_local std::int32_t lastError = 0;
}

std::int32_t CurrentLastError() { return lastError; }
void SetCurrentLastError(std::int32_t value) { lastError = value; }

}  // namespace qvtcom
