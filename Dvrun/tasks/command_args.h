// The scripts' command arguments: a host sets them (dvr from its command line), GETCMDARG
// reads 1 to 19. Thread-safe.
#pragma once

#include <cstdint>

#include "Dvrun/export.h"
#include "Qvtcom/base/sstring.h"

namespace dvrun {

// Indexes outside 0 to 19 are ignored; a null text sets the empty one.
DVRUN_API void SetCmdArg(std::int32_t index, const char* text);
// Argument 1 to 19; empty for any other index.
DVRUN_API SString GetCmdArg(std::int32_t index);

}  // namespace dvrun
