// The size limit of key values. The table object builds keys in a work area of 128 bytes
// and the index keeps up to 128 key bytes in its work entry, so a key definition whose
// key is longer is refused when it is made (QVTKey) rather than overrunning them later.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kMaxKeyLength = 128;
// A key field takes at least one byte of the key, so no key has more fields than bytes.
inline constexpr std::int32_t kMaxKeyFields = kMaxKeyLength;
