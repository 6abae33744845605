// Stand-in for the platform layer's per-thread last error number, until that lands:
// the value QVTError records as its system error number.
#pragma once

#include <cstdint>

#include "Qvtcom/export.h"

namespace qvtcom {

QVTCOM_API std::int32_t CurrentLastError();
QVTCOM_API void SetCurrentLastError(std::int32_t value);

}  // namespace qvtcom
