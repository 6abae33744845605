// Message authentication for logons: a keyed hash (HMAC-SHA-256) and random challenges.
// A peer proves it knows a shared secret by answering a fresh challenge with the keyed
// hash of it, so the secret itself never crosses the connection.
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// HMAC-SHA-256 of message under key, as 64 lower-case hexadecimal digits.
PLATFORM_API std::string HmacSha256Hex(std::string_view key, std::string_view message);
// n random bytes from the system's generator as 2n lower-case hexadecimal digits.
PLATFORM_API std::string RandomHex(int n);
// Compares two texts in time that does not depend on where they differ.
PLATFORM_API bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace platform
