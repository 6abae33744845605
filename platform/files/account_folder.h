// A folder of the profile folder that only the account may enter: for what must not be
// read or planted by any other account (the proofs of a logon a program hands on).
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// The native path of the folder `name` (one name, no '/') in the profile folder, made
// with mode 0700 when missing. Empty when it cannot be made, or when it is a link, not
// the account's own, or open to the group or others: such a folder is not used.
PLATFORM_API std::string AccountFolder(std::string_view name);

}  // namespace platform
