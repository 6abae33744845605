// The key slot of a key: the number under which key tables bind a key with its Shift and
// Ctrl states. Keys are Windows virtual-key codes (platform/window/keys.h).
#pragma once

#include "Qvt/keys/export.h"

// 0 for a key that no slot names.
QVT_KEYS_API int MapKeyToCommand(int virtualKey, bool shift, bool ctrl);
